/*
 * Makes one pass over the shown bars, working out each box's nearest corner directly, and leaves
 * *depth untouched when no bar qualifies.
 */
#include "view/nearest_bar.h"

#include <cmath>

#include "scene/extended_cubrix.h"

bool NearestBarDepth(const TExtendedCubrix &scene, const D3DMATRIX &toView, float from, float *depth) {
    const double column[3] = {toView._13, toView._23, toView._33};
    bool any = false;
    double best = 0;
    for (uint32_t i = 0; i < scene.count; ++i) {
        if (!scene.Shows(i)) continue;
        // The drawn box (clipped where clipping is on) runs from the first corner to the seventh.
        const EX_BARINFO &bar = *scene.bars[i];
        const D3DVERTEX &a = bar.vertices[0], &b = bar.vertices[6];
        const double lo[3] = {a.x, a.y, a.z}, hi[3] = {b.x, b.y, b.z};
        double z = toView._43;
        // Taking the smaller product on each axis gives the least of all eight corners: with
        // column[2] = -1, a box from z 2 to 5 adds -5.
        for (int k = 0; k < 3; ++k) z += std::fmin(lo[k] * column[k], hi[k] * column[k]);
        if (!std::isfinite(z) || z < from) continue;
        if (!any || z < best) best = z;
        any = true;
    }
    if (any) *depth = static_cast<float>(best);
    return any;
}
