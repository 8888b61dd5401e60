#include "view/axis_indicator.h"

#include "view/d3d_init.h"

D3DTLVERTEX AxisVertices[6];

namespace {

struct AxisPoint {
    float x, y, z;
    D3DCOLOR colour;
};

const AxisPoint kAxisPoints[6] = {
    {0, 0, 0, 0xff00ff00}, {1, 0, 0, 0xff00ff00},  // X, green
    {0, 0, 0, 0xffff0000}, {0, 0, 1, 0xffff0000},  // Z, red
    {0, 0, 0, 0xff0000ff}, {0, 1, 0, 0xff0000ff},  // Y, blue
};

}  // namespace

void ComputeAxisVertices(D3DTLVERTEX out[6], const D3DMATRIX &c, DWORD viewportWidth, DWORD viewportHeight,
                         double acrossScale, double upScale) {
    const unsigned hw = viewportWidth / 2;
    const unsigned hh = viewportHeight / 2;
    for (int i = 0; i < 6; ++i) {
        const AxisPoint &p = kAxisPoints[i];
        const float tx = p.x * c._11 + p.y * c._21 + p.z * c._31 + c._41;
        const float ty = p.x * c._12 + p.y * c._22 + p.z * c._32 + c._42;
        const float tz = p.x * c._13 + p.y * c._23 + p.z * c._33 + c._43;
        // Depth shifts a point right and up by the same amount: an oblique view.
        const float obliqueX = tx + tz;
        const float obliqueY = ty + tz;
        D3DTLVERTEX v{};
        v.sx = static_cast<float>((0.1 * obliqueX * acrossScale + 1.9f) * hw);
        v.sy = static_cast<float>((0.2f - 0.1 * obliqueY * upScale) * hh);
        v.sz = 0.0f;
        v.rhw = 1.0f;
        v.color = p.colour;
        v.specular = 0;
        out[i] = v;
    }
}

HRESULT DrawAxisCross(IDirect3DDevice7 *device, const D3DMATRIX &coordSystem) {
    // Unchecked: a frame with the cross misplaced or missing is still a frame; the next one draws it again.
    D3DVIEWPORT7 viewport{};
    device->GetViewport(&viewport);
    // The cross keeps the scene's proportions: a projection narrowed across or up (true proportions)
    // shortens the cross's lines the same way.
    const D3DMATRIX fixed = ProjectionMatrix();
    D3DMATRIX projection = fixed;
    device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    const double across = projection._11 > 0 ? static_cast<double>(projection._11) / fixed._11 : 1.0;
    const double up = projection._22 > 0 ? static_cast<double>(projection._22) / fixed._22 : 1.0;
    ComputeAxisVertices(AxisVertices, coordSystem, viewport.dwWidth, viewport.dwHeight, across, up);
    // The last bar's texture would tint the lines (their texture coordinates are all 0): none for the cross.
    device->SetTexture(0, nullptr);
    device->DrawPrimitive(D3DPT_LINELIST, D3DFVF_TLVERTEX, AxisVertices, 6, 0);
    return D3D_OK;
}
