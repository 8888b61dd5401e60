#include <initializer_list>

#include "scene/box_faces.h"
#include "scene/extended_cubrix.h"

namespace {
struct EdgeVertex {
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kEdgeFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
// What the lines change, and the values they draw with.
const D3DRENDERSTATETYPE kEdgeStates[] = {D3DRENDERSTATE_LIGHTING, D3DRENDERSTATE_ZENABLE,
                                          D3DRENDERSTATE_ALPHABLENDENABLE};
const DWORD kEdgeValues[] = {FALSE, D3DZB_FALSE, FALSE};
constexpr int kEdgeStateCount = 3;
}  // namespace

void TExtendedCubrix::DrawSelectedEdges(IDirect3DDevice7 *device) const {
    if (selected < 0 || static_cast<uint32_t>(selected) >= count) return;
    const EX_BARINFO &bar = *bars[selected];
    if (!IsVisible(bar)) return;
    // Each face's outline: every edge twice, which opaque lines do not show.
    EdgeVertex lines[6 * 4 * 2];
    int n = 0;
    for (const BoxFace &face : kBoxFaces)
        for (int k = 0; k < 4; ++k)
            for (WORD corner : {face.corners[k], face.corners[(k + 1) % 4]}) {
                const D3DVERTEX &v = bar.vertices[corner];
                lines[n++] = EdgeVertex{v.x, v.y, v.z, 0xFFFFFFFFu};
            }
    // Unchecked throughout: a frame without the outline is still a frame.
    DWORD saved[kEdgeStateCount] = {};
    for (int s = 0; s < kEdgeStateCount; ++s) {
        device->GetRenderState(kEdgeStates[s], &saved[s]);
        device->SetRenderState(kEdgeStates[s], kEdgeValues[s]);
    }
    IDirectDrawSurface7 *texture = nullptr;
    device->GetTexture(0, &texture);
    device->SetTexture(0, nullptr);
    device->DrawPrimitive(D3DPT_LINELIST, kEdgeFvf, lines, n, 0);
    device->SetTexture(0, texture);
    if (texture) texture->Release();
    for (int s = 0; s < kEdgeStateCount; ++s) device->SetRenderState(kEdgeStates[s], saved[s]);
}
