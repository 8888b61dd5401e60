#include "scene/extended_cubrix.h"
#include "scene/pick_geometry.h"

#include <cfloat>
#include <cstring>
#include <new>

namespace {
// Corner numbers of the six quads, in the order that decides ties within a bar.
const int kQuads[6][4] = {
    {0, 1, 2, 3}, {1, 2, 6, 5}, {0, 3, 7, 4}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7},
};

template <class T>
void ReleaseIf(T *&object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}
}  // namespace

HRESULT __stdcall TExtendedCubrix::Pick(IDirect3DDevice7 *device, EX_PICKINFO **result, float x, float y) {
    return PickAmong(device, result, x, y, nullptr, count);
}

HRESULT TExtendedCubrix::PickAmong(IDirect3DDevice7 *device, EX_PICKINFO **result, float x, float y,
                                   const uint32_t *among, uint32_t n) {
    *result = nullptr;
    IDirect3D7 *d3d = nullptr;
    IDirect3DVertexBuffer7 *source = nullptr;
    IDirect3DVertexBuffer7 *destination = nullptr;
    void *data = nullptr;
    const DWORD vertexCount = 8 * n;
    int best = -1;
    float bestDepth = FLT_MAX;
    HRESULT unlocked = S_OK;

    // One exit for every failure of steps up to the read lock, releasing in the fixed order.
    HRESULT hr = device->GetDirect3D(&d3d);
    if (SUCCEEDED(hr)) {
        D3DVERTEXBUFFERDESC desc = {sizeof(D3DVERTEXBUFFERDESC), D3DVBCAPS_SYSTEMMEMORY | D3DVBCAPS_DONOTCLIP,
                                    D3DFVF_VERTEX, vertexCount};
        hr = d3d->CreateVertexBuffer(&desc, &source, 0);
        if (SUCCEEDED(hr)) {
            desc.dwFVF = D3DFVF_TLVERTEX;
            hr = d3d->CreateVertexBuffer(&desc, &destination, 0);
        }
    }
    if (SUCCEEDED(hr)) hr = source->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, nullptr);
    if (SUCCEEDED(hr)) {
        auto *out = static_cast<unsigned char *>(data);
        for (uint32_t k = 0; k < n; ++k) {
            const EX_BARINFO &bar = *bars[among ? among[k] : k];
            std::memcpy(out + k * sizeof bar.vertices, bar.vertices, sizeof bar.vertices);
        }
        hr = source->Unlock();
    }
    if (SUCCEEDED(hr))
        hr = destination->ProcessVertices(D3DVOP_TRANSFORM, 0, vertexCount, source, 0, device,
                                          D3DPV_DONOTCOPYDATA);
    if (SUCCEEDED(hr)) hr = destination->Lock(DDLOCK_WAIT | DDLOCK_READONLY, &data, nullptr);
    if (SUCCEEDED(hr)) {
        const auto *screen = static_cast<const D3DTLVERTEX *>(data);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t i = among ? among[k] : k;
            // The value filter and the slice take a bar out of the pick; the clipping alone does not (its
            // clipped corners count).
            if (!Pickable(*bars[i])) continue;
            const D3DTLVERTEX *t = screen + 8 * k;
            for (const int *quad : kQuads) {
                const D3DTLVERTEX *const corners[4] = {t + quad[0], t + quad[1], t + quad[2], t + quad[3]};
                if (!pick_geometry::Inside(corners, x, y)) continue;
                const float depth = pick_geometry::DepthAt(corners, x, y);
                // Strictly less: among equal depths the first found, lowest index, wins.
                if (depth < bestDepth) {
                    bestDepth = depth;
                    best = static_cast<int>(i);
                }
            }
        }
        unlocked = destination->Unlock();
        if (best >= 0) {
            // Out of memory is reported as no hit: nothing may be thrown through this interface.
            EX_PICKINFO *info = new (std::nothrow) EX_PICKINFO;
            if (info != nullptr) {
                const EX_BARINFO &bar = *bars[best];
                info->minX = bar.minX;
                info->minY = bar.minY;
                info->minZ = bar.minZ;
                info->maxX = bar.maxX;
                info->maxY = bar.maxY;
                info->maxZ = bar.maxZ;
                info->value = bar.value;
                info->index = static_cast<uint32_t>(best);
                *result = info;
            }
        }
        hr = FAILED(unlocked) ? unlocked : S_OK;
    }
    ReleaseIf(destination);
    ReleaseIf(source);
    ReleaseIf(d3d);
    return hr;
}
