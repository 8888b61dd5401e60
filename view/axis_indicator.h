// The axis cross in the view's upper right corner: the unit axes mapped by the coordinate-system matrix,
// projected obliquely. Pure computation plus one draw call, so it can be used without a form.
#pragma once
#include <windows.h>
#include <d3d.h>

// Filled anew by every draw; lives as long as the library.
extern D3DTLVERTEX AxisVertices[6];

// Fills out with the three lines (X green, Z red, Y blue) in screen positions for a viewport of the given size;
// the lines' length across and up is scaled by acrossScale and upScale (1: a tenth of the half width and height).
void ComputeAxisVertices(D3DTLVERTEX out[6], const D3DMATRIX &coordSystem, DWORD viewportWidth,
                         DWORD viewportHeight, double acrossScale = 1.0, double upScale = 1.0);
// Reads the device's viewport and projection, fills AxisVertices (lines shortened as the projection narrows
// the fixed one) and draws them as a line list with no texture bound; always 0.
HRESULT DrawAxisCross(IDirect3DDevice7 *device, const D3DMATRIX &coordSystem);
