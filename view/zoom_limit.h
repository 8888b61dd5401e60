// How far the scene may come nearer along a line of sight: the nearest drawn bar, and the last one in sight.
#pragma once
#include <d3dtypes.h>

#include "view/camera.h"

class TExtendedCubrix;

// For the scene moved by dz · (rx, ry, 1) in view space (toView: world and view composed, affine): the least
// depth of a drawn bar's nearest corner among the bars whose nearest corner lies at least `from` deep, and the
// least dz at which a drawn bar still meets the middle kInSight of the view (the view's pyramid narrowed about
// the line, which always keeps the line inside). Bars with a corner at infinity or NaN count for neither.
TZoomLimit ZoomLimitFor(const TExtendedCubrix &scene, const D3DMATRIX &toView, float rx, float ry, float from);
