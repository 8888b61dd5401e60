// The colour a bar's front face shows on the screen, from its material: Direct3D's fixed-function lighting
// as the view sets it up, worked out without a device.
#pragma once
#include <windows.h>
#include <d3d.h>

// How the view blends a face over what is drawn: not at all (the opaque order), with its own colour (every
// other order: source colour times source colour), or by its opacity (the diffuse colour's alpha).
enum class TFaceBlend { None, OwnColour, Opacity };

// A face turned to the viewer, lit by the one directional light, seen straight on (so the half vector is
// the normal), without a texture, blended as given over the black the view clears to; blended by opacity,
// the colour where it is opaque (what a thick body of such faces shows; one alone shows it times its alpha).
COLORREF FrontFaceOnScreen(const D3DMATERIAL7 &m, const D3DLIGHT7 &light, TFaceBlend blend);
