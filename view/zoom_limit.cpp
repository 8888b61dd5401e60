#include "view/zoom_limit.h"

#include <cmath>

#include "scene/extended_cubrix.h"
#include "view/d3d_init.h"

namespace {

// The part of the view (of its half-width and half-height) the last bar in sight stays within.
constexpr double kInSight = 0.8;

// A bound of the view's pyramid: n · q + o <= 0 inside, for q in view space.
struct Plane {
    double n[3], o;
};

}  // namespace

TZoomLimit ZoomLimitFor(const TExtendedCubrix &scene, const D3DMATRIX &toView, float rx, float ry, float from) {
    const D3DMATRIX p = ProjectionMatrix();
    // Narrowed, but never so far that the line itself would leave it.
    const double bx = std::fmax(kInSight, std::fabs(rx * p._11)), by = std::fmax(kInSight, std::fabs(ry * p._22));
    const Plane planes[] = {
        {{p._11 / bx, 0, -1}, 0}, {{-p._11 / bx, 0, -1}, 0}, {{0, p._22 / by, -1}, 0},
        {{0, -p._22 / by, -1}, 0}, {{0, 0, -1}, 1},  // in front of the near plane
    };
    constexpr int kPlanes = sizeof planes / sizeof planes[0];
    const double rows[4][3] = {{toView._11, toView._12, toView._13},
                               {toView._21, toView._22, toView._23},
                               {toView._31, toView._32, toView._33},
                               {toView._41, toView._42, toView._43}};
    const double line[3] = {rx, ry, 1};
    // Per plane: how the line moves a point across it, and how far a box reaches along its normal per data axis.
    double k[kPlanes], reach[kPlanes][3];
    for (int j = 0; j < kPlanes; ++j) {
        const double *n = planes[j].n;
        k[j] = n[0] * line[0] + n[1] * line[1] + n[2] * line[2];
        for (int a = 0; a < 3; ++a) reach[j][a] = std::fabs(n[0] * rows[a][0] + n[1] * rows[a][1] + n[2] * rows[a][2]);
    }
    TZoomLimit limit;
    double nearest = 0, lastInSight = 0;
    for (uint32_t i = 0; i < scene.count; ++i) {
        if (!scene.Shows(i)) continue;
        // The drawn box (clipped where clipping is on) runs from the first corner to the seventh.
        const EX_BARINFO &bar = *scene.bars[i];
        const D3DVERTEX &lo = bar.vertices[0], &hi = bar.vertices[6];
        const double centre[3] = {(double(lo.x) + hi.x) / 2, (double(lo.y) + hi.y) / 2, (double(lo.z) + hi.z) / 2};
        const double half[3] = {std::fabs(double(hi.x) - lo.x) / 2, std::fabs(double(hi.y) - lo.y) / 2,
                                std::fabs(double(hi.z) - lo.z) / 2};
        double c[3];
        for (int j = 0; j < 3; ++j)
            c[j] = centre[0] * rows[0][j] + centre[1] * rows[1][j] + centre[2] * rows[2][j] + rows[3][j];
        const double depth = c[2] - half[0] * std::fabs(rows[0][2]) - half[1] * std::fabs(rows[1][2]) -
                             half[2] * std::fabs(rows[2][2]);
        if (!std::isfinite(depth)) continue;
        if (depth >= from && (!limit.ahead || depth < nearest)) {
            nearest = depth;
            limit.ahead = true;
        }
        // The box meets the pyramid while no bound has all its corners outside: from the least dz on where that
        // holds for every bound (the box's innermost corner on the inner side).
        double from_dz = -HUGE_VAL;
        for (int j = 0; j < kPlanes && from_dz < HUGE_VAL; ++j) {
            const double *n = planes[j].n;
            const double s = n[0] * c[0] + n[1] * c[1] + n[2] * c[2] + planes[j].o -
                             (half[0] * reach[j][0] + half[1] * reach[j][1] + half[2] * reach[j][2]);
            if (k[j] < 0)
                from_dz = std::fmax(from_dz, s / -k[j]);
            else if (s > 0)
                from_dz = HUGE_VAL;  // outside, and coming nearer does not bring it in
        }
        if (from_dz < HUGE_VAL && (!limit.seen || from_dz < lastInSight)) {
            lastInSight = from_dz;
            limit.seen = true;
        }
    }
    limit.nearest = static_cast<float>(nearest);
    limit.lastInSight = static_cast<float>(lastInSight);
    return limit;
}
