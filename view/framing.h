// Framing the bars: the fit matrix in front of the world transform, which centres and scales the drawn bars
// into the view, and the pan behind it, which moves the scene in the screen plane.
#pragma once
#include <d3dtypes.h>

// The part of the viewport's half-width and half-height a fitted box leaves free on each side.
constexpr float kFitMargin = 0.1f;

// Moves the centre of the box lo..hi to the origin and scales the box about it, so that after turn (the rest of
// the world transform without its translation: coordinate system and rotation) and the device's view and
// projection, all eight corners lie in front of the viewer and inside the viewport with kFitMargin to spare.
// The largest such scale is taken; a box of no size keeps scale 1.
D3DMATRIX FitMatrixFor(const float lo[3], const float hi[3], const D3DMATRIX &turn);

// The move in the screen plane that takes a point at view depth `depth` by (dx, dy) pixels in a viewport of
// width by height pixels, for the device's projection.
void PanOffset(int dx, int dy, float depth, int width, int height, float *x, float *y);

// Exactly the identity (a zero of either sign counts as zero).
bool IsIdentityMatrix(const D3DMATRIX &m);

// Whether CUBRIX_FIT_TO_BARS_VALUE is on; 0, absent or a value of another type or size counts as off.
bool ReadFitToBars();
