// How far the scene may come nearer along a line of sight: the nearest drawn bar, and the last one in sight.
#pragma once
#include <d3dtypes.h>

#include <cstdint>
#include <vector>

#include "view/camera.h"

class TExtendedCubrix;

// For the scene moved by dz · (rx, ry, 1) in view space (toView: world and view composed, affine): the least
// depth of a drawn bar's nearest corner among the bars whose nearest corner lies at least `from` deep, and the
// least dz at which a drawn bar still meets the middle of the view (the view's pyramid narrowed about the line,
// which always keeps the line inside). Bars with a corner at infinity or NaN count for neither.
class TZoomLimits {
public:
    TZoomLimit For(const TExtendedCubrix &scene, const D3DMATRIX &toView, float rx, float ry, float from);
    // The scene's drawn bounds (TExtendedCubrix::DrawnBounds), kept while the scene stays as it is.
    bool Bounds(const TExtendedCubrix &scene, float lo[3], float hi[3]);

private:
    // A drawn bar through the turn of toView (its linear part): its centre and its half-size along the view's
    // axes. A zoom or a pan only moves these, so they are kept while the scene and the turn stay.
    struct Box {
        double centre[3];
        float half[3];
    };
    bool Update(const TExtendedCubrix &scene, const D3DMATRIX &toView);

    std::vector<Box> boxes_;
    const TExtendedCubrix *boxesScene_ = nullptr;
    uint32_t boxesRevision_ = 0, boxesCount_ = 0;
    float turn_[9] = {};
    bool boxesValid_ = false;

    const TExtendedCubrix *boundsScene_ = nullptr;
    uint32_t boundsRevision_ = 0, boundsCount_ = 0;
    bool boundsValid_ = false, boundsAny_ = false;
    float lo_[3] = {}, hi_[3] = {};
};
