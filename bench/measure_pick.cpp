/*
 * Times the pick at the picture's centre, plain and narrowed, beside two parts measured apart: the
 * bare vertex transform and the making and filling of two buffers. One imported scene serves them
 * all, and each repetition runs them in turn, so the ratio sets a pick against a transform from
 * the same repetition. The scene and the buffers are released once the series have gone out
 * through Record.
 */
#include "bench/measurements.h"

#include <algorithm>
#include <cstring>

#include "scene/extended_cubrix.h"

namespace bench {

void MeasurePick(Device &env, const Settings &s, const char *sceneName, BarColumns &bars) {
    TExtendedCubrix &scene = *CreateCubrix();
    scene.ImportData(bars.Matrix());
    const uint32_t n = scene.count;
    // Half the usual repetitions, yet at least two: a Reps of 3 halves to 1 and is raised to 2.
    const int reps = std::max(2, s.Reps(n) / 2);
    // The same vertices transformed alone, with buffers made beforehand.
    D3DVERTEXBUFFERDESC desc = {sizeof desc, D3DVBCAPS_SYSTEMMEMORY | D3DVBCAPS_DONOTCLIP, D3DFVF_VERTEX, 8 * n};
    IDirect3DVertexBuffer7 *source = nullptr, *destination = nullptr;
    env.d3d->CreateVertexBuffer(&desc, &source, 0);
    desc.dwFVF = D3DFVF_TLVERTEX;
    env.d3d->CreateVertexBuffer(&desc, &destination, 0);
    void *data = nullptr;
    if (source && SUCCEEDED(source->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, nullptr))) {
        // A bar has 8 corners of 32 bytes, a D3DVERTEX each, so it takes 256 bytes and bar 3
        // starts at byte 768.
        for (uint32_t i = 0; i < n; ++i) std::memcpy(static_cast<char *>(data) + 256 * i, scene.bars[i]->vertices, 256);
        source->Unlock();
    }
    std::vector<double> pick, narrowed, alone, ratio, made;
    for (int r = 0; r < reps; ++r) {
        EX_PICKINFO *info = nullptr;
        pick.push_back(TimeMs(1, [&] { scene.Pick(env.device, &info, kWidth / 2.0f, kHeight / 2.0f); })[0]);
        // Freed outside the timed call, and cleared so that the second pick starts from null as
        // the first did.
        delete info;
        info = nullptr;
        narrowed.push_back(
            TimeMs(1, [&] { scene.PickNarrowed(env.device, &info, kWidth / 2.0f, kHeight / 2.0f); })[0]);
        delete info;
        if (destination)
            alone.push_back(TimeMs(1, [&] {
                destination->ProcessVertices(D3DVOP_TRANSFORM, 0, 8 * n, source, 0, env.device, D3DPV_DONOTCOPYDATA);
            })[0]);
        // The pick's buffers alone: made, filled and released.
        made.push_back(TimeMs(1, [&] {
            IDirect3DVertexBuffer7 *a = nullptr, *b = nullptr;
            // desc was left at the transformed format, so the copy sets the format anew for each
            // buffer.
            D3DVERTEXBUFFERDESC d = desc;
            d.dwFVF = D3DFVF_VERTEX;
            env.d3d->CreateVertexBuffer(&d, &a, 0);
            d.dwFVF = D3DFVF_TLVERTEX;
            env.d3d->CreateVertexBuffer(&d, &b, 0);
            void *p = nullptr;
            if (a && SUCCEEDED(a->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &p, nullptr))) {
                for (uint32_t i = 0; i < n; ++i) std::memcpy(static_cast<char *>(p) + 256 * i, scene.bars[i]->vertices, 256);
                a->Unlock();
            }
            if (b) b->Release();
            if (a) a->Release();
        })[0]);
        if (!alone.empty()) ratio.push_back(pick.back() / alone.back());
    }
    Record("pick", "Pick at the centre", sceneName, n, "ms", pick);
    Record("pick", "Pick at the centre, narrowed (efficient mode)", sceneName, n, "ms", narrowed);
    Record("pick", "ProcessVertices alone", sceneName, n, "ms", alone);
    Record("pick", "buffers made and filled", sceneName, n, "ms", made);
    Record("ratio", "pick/ProcessVertices", sceneName, n, "x", ratio);
    if (destination) destination->Release();
    if (source) source->Release();
    scene.Release();
}

}  // namespace bench
