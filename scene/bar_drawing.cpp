#include "scene/extended_cubrix.h"
#include "scene/box_faces.h"

bool TExtendedCubrix::IsVisible(const EX_BARINFO &bar) const {
    return (clipping != 1 || InsideClipBox(bar)) && InValueRange(bar) && InSlice(bar);
}

bool TExtendedCubrix::InValueRange(const EX_BARINFO &bar) const {
    // Every 32-bit value is exact as a double.
    return valueFilter == 0 || (bar.value >= valueLowest && bar.value <= valueHighest);
}

bool TExtendedCubrix::InsideClipBox(const EX_BARINFO &bar) const {
    // Strict both ways: a bar that only touches the box is hidden.
    if (bar.minX >= clipBox[ClipMaxX] || bar.minY >= clipBox[ClipMaxY] || bar.minZ >= clipBox[ClipMaxZ])
        return false;
    return bar.maxX > clipBox[ClipMinX] && bar.maxY > clipBox[ClipMinY] && bar.maxZ > clipBox[ClipMinZ];
}

HRESULT __stdcall TExtendedCubrix::Draw(IDirect3DDevice7 *device) { return DrawInOrder(device, nullptr); }

HRESULT TExtendedCubrix::DrawInOrder(IDirect3DDevice7 *device, const uint32_t *order) {
    // Carried from bar to bar: a painter that leaves it alone reuses the previous bar's texture.
    IDirectDrawSurface7 *texture = nullptr;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t i = order ? order[k] : k;
        EX_BARINFO &bar = *bars[i];
        if (painter != nullptr)
            painter->Paint(bar.value, static_cast<int32_t>(i) == selected ? 1 : 0, &material, &texture, device);
        // Unchecked: at worst the bar is drawn in the previous bar's material.
        device->SetMaterial(&material);
        device->SetTexture(0, texture);
        if (!IsVisible(bar)) continue;
        for (const BoxFace &face : kBoxFaces) {
            // Corners are shared by three faces, so each face puts its own flat normal back first.
            for (WORD k : face.corners) {
                bar.vertices[k].nx = face.normal.x;
                bar.vertices[k].ny = face.normal.y;
                bar.vertices[k].nz = face.normal.z;
            }
            device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_VERTEX, bar.vertices, 8,
                                         const_cast<WORD *>(face.corners), 4, 0);
        }
    }
    return 0;
}
