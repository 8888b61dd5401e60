// The colour a bar's front face shows on the screen, from its material: Direct3D's fixed-function lighting
// as the view sets it up, worked out without a device.
#pragma once
#include <windows.h>
#include <d3d.h>

// A face turned to the viewer, lit by the one directional light, seen straight on (so the half vector is
// the normal), without a texture; then, where the view blends (every order but the opaque one), its blending
// of the face's colour with itself over the black it clears to (source colour times source colour).
COLORREF FrontFaceOnScreen(const D3DMATERIAL7 &m, const D3DLIGHT7 &light, bool blended);
