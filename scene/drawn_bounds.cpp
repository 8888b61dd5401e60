/*
 * Computes the axis-aligned box around the bars that pass IsVisible, from their current corners,
 * so clipped bars count only with their clipped part. The outputs are written only when at least
 * one bar qualifies.
 */
#include <cmath>

#include "scene/extended_cubrix.h"

bool TExtendedCubrix::DrawnBounds(float lo[3], float hi[3]) const {
    bool any = false;
    float low[3] = {}, high[3] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const EX_BARINFO &bar = *bars[i];
        if (!IsVisible(bar)) continue;
        // A bar with a corner at infinity or NaN has no place a view could frame.
        bool finite = true;
        for (const D3DVERTEX &v : bar.vertices)
            finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        if (!finite) continue;
        for (const D3DVERTEX &v : bar.vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                // The first corner sets all three axes, since the flag turns true only after this
                // loop; the initial zeros never widen the box.
                if (!any || p[k] < low[k]) low[k] = p[k];
                if (!any || p[k] > high[k]) high[k] = p[k];
            }
            any = true;
        }
    }
    if (!any) return false;
    for (int k = 0; k < 3; ++k) {
        lo[k] = low[k];
        hi[k] = high[k];
    }
    return true;
}
