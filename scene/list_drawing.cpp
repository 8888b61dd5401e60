#include "scene/list_drawing.h"
#include "scene/box_faces.h"

#include <cstring>
#include <new>

// A fan a, b, c, d is the triangles (b, c, a) and (c, d, a), in this corner order: the order in which Mesa's
// rasteriser takes a fan's triangles apart (each from its second corner). Attributes are interpolated from a
// triangle's first corner, so any other order differs from the fans in the last bit of a few pixels.
void WriteListIndices(WORD *out, WORD base) {
    for (WORD f = 0; f < 6; ++f) {
        const WORD a = static_cast<WORD>(base + 4 * f);
        const WORD tri[6] = {static_cast<WORD>(a + 1), static_cast<WORD>(a + 2), a,
                             static_cast<WORD>(a + 2), static_cast<WORD>(a + 3), a};
        std::memcpy(out + 6 * f, tri, sizeof tri);
    }
}

// Each face gets its own four corners with its flat normal, so no vertex is shared between faces.
void WriteListVertices(D3DVERTEX *out, const EX_BARINFO &bar) {
    for (const BoxFace &face : kBoxFaces)
        for (WORD k : face.corners) {
            *out = bar.vertices[k];
            out->nx = face.normal.x;
            out->ny = face.normal.y;
            out->nz = face.normal.z;
            ++out;
        }
}

namespace {

// One bar's list, built on the stack: what a plug-in painter's bars and the fallback use.
struct BarList {
    D3DVERTEX vertices[kVerticesPerBar];
    WORD indices[kIndicesPerBar];
    BarList() { WriteListIndices(indices, 0); }
};

// The run of equal bars waiting for its one call. Made once and kept: drawing allocates nothing per frame.
struct RunBuffer {
    D3DVERTEX vertices[kBarsPerList * kVerticesPerBar];
    WORD indices[kBarsPerList * kIndicesPerBar];
    RunBuffer() {
        for (uint32_t i = 0; i < kBarsPerList; ++i)
            WriteListIndices(indices + i * kIndicesPerBar, static_cast<WORD>(i * kVerticesPerBar));
    }
};

// Null when it cannot be made; drawing then goes bar by bar.
RunBuffer *SharedRunBuffer() {
    static RunBuffer *const buffer = new (std::nothrow) RunBuffer;
    return buffer;
}

void DrawList(IDirect3DDevice7 *device, D3DVERTEX *vertices, WORD *indices, uint32_t bars) {
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, vertices, kVerticesPerBar * bars, indices,
                                 kIndicesPerBar * bars, 0);
}
}  // namespace

HRESULT TExtendedCubrix::DrawLists(IDirect3DDevice7 *device, bool mergeEqual, const uint32_t *order) {
    RunBuffer *run = mergeEqual ? SharedRunBuffer() : nullptr;
    BarList single;
    // Carried from bar to bar as in Draw: a painter that leaves it alone reuses the previous bar's texture.
    IDirectDrawSurface7 *texture = nullptr;
    // What the device holds for the bars waiting in the run.
    D3DMATERIAL7 runMaterial = {};
    IDirectDrawSurface7 *runTexture = nullptr;
    uint32_t runBars = 0;
    auto flush = [&] {
        if (runBars != 0) DrawList(device, run->vertices, run->indices, runBars);
        runBars = 0;
    };
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t i = order ? order[k] : k;
        const EX_BARINFO &bar = *bars[i];
        if (painter != nullptr)
            painter->Paint(bar.value, static_cast<int32_t>(i) == selected ? 1 : 0, &material,
                                 &texture, device);
        // The waiting bars are drawn before the device's material or texture changes under them.
        if (run != nullptr && runBars != 0 &&
            (texture != runTexture || std::memcmp(&material, &runMaterial, sizeof runMaterial) != 0))
            flush();
        device->SetMaterial(&material);
        device->SetTexture(0, texture);
        if (!IsVisible(bar)) continue;
        if (run == nullptr) {
            WriteListVertices(single.vertices, bar);
            DrawList(device, single.vertices, single.indices, 1);
            continue;
        }
        if (runBars == kBarsPerList) flush();
        if (runBars == 0) {
            runMaterial = material;
            runTexture = texture;
        }
        WriteListVertices(run->vertices + runBars * kVerticesPerBar, bar);
        ++runBars;
    }
    if (run != nullptr) flush();
    return 0;
}
