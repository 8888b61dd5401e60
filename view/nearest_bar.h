// How deep the nearest drawn bar lies: where a zoom towards it has to stop.
#pragma once
#include <d3dtypes.h>

class TExtendedCubrix;

// The least depth (z through toView, an affine world and view) of a drawn bar's nearest corner, among the bars
// whose nearest corner lies at least `from` deep; false when no drawn bar with finite corners does.
bool NearestBarDepth(const TExtendedCubrix &scene, const D3DMATRIX &toView, float from, float *depth);
