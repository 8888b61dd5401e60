#include "view/zoom_limit.h"

#include <cmath>
#include <new>

#include "scene/extended_cubrix.h"
#include "view/d3d_init.h"

namespace {

// The part of the view (of its half-width and half-height) the last bar in sight stays within.
constexpr double kInSight = 0.8;

void TurnOf(const D3DMATRIX &m, float turn[9]) {
    const float t[9] = {m._11, m._12, m._13, m._21, m._22, m._23, m._31, m._32, m._33};
    for (int i = 0; i < 9; ++i) turn[i] = t[i];
}

}  // namespace

bool TZoomLimits::Update(const TExtendedCubrix &scene, const D3DMATRIX &toView) {
    float turn[9];
    TurnOf(toView, turn);
    bool same = boxesValid_ && boxesScene_ == &scene && boxesRevision_ == scene.Revision() && boxesCount_ == scene.count;
    for (int i = 0; i < 9 && same; ++i) same = turn[i] == turn_[i];
    if (same) return true;
    boxesValid_ = false;
    try {
        boxes_.clear();
        boxes_.reserve(scene.count);
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (uint32_t i = 0; i < scene.count; ++i) {
        if (!scene.Shows(i)) continue;
        // The drawn box (clipped where clipping is on) runs from the first corner to the seventh.
        const EX_BARINFO &bar = *scene.bars[i];
        const D3DVERTEX &lo = bar.vertices[0], &hi = bar.vertices[6];
        const double centre[3] = {(double(lo.x) + hi.x) / 2, (double(lo.y) + hi.y) / 2, (double(lo.z) + hi.z) / 2};
        const double half[3] = {std::fabs(double(hi.x) - lo.x) / 2, std::fabs(double(hi.y) - lo.y) / 2,
                                std::fabs(double(hi.z) - lo.z) / 2};
        Box box;
        bool finite = true;
        for (int j = 0; j < 3; ++j) {
            box.centre[j] = centre[0] * turn[j] + centre[1] * turn[3 + j] + centre[2] * turn[6 + j];
            const double h = half[0] * std::fabs(turn[j]) + half[1] * std::fabs(turn[3 + j]) +
                             half[2] * std::fabs(turn[6 + j]);
            box.half[j] = static_cast<float>(h);
            finite = finite && std::isfinite(box.centre[j]) && std::isfinite(box.half[j]);
        }
        if (finite) boxes_.push_back(box);
    }
    boxesScene_ = &scene;
    boxesRevision_ = scene.Revision();
    boxesCount_ = scene.count;
    for (int i = 0; i < 9; ++i) turn_[i] = turn[i];
    boxesValid_ = true;
    return true;
}

TZoomLimit TZoomLimits::For(const TExtendedCubrix &scene, const D3DMATRIX &toView, float rx, float ry, float from) {
    TZoomLimit limit;
    // Without the memory to keep the bars' boxes no limit is known: the zoom goes as it did without one.
    if (!Update(scene, toView)) return limit;
    const D3DMATRIX p = ProjectionMatrix();
    // The view's pyramid, narrowed but never so far that the line itself would leave it: a box meets it while
    // ax·(least x) <= far depth, -ax·(greatest x) <= far depth, the same for y, and 1 <= far depth. Moved by dz
    // along the line, each side's (left - right) grows by dz·k; k < 0 for each, so each holds from some dz on.
    const double ax = p._11 / std::fmax(kInSight, std::fabs(rx * p._11));
    const double ay = p._22 / std::fmax(kInSight, std::fabs(ry * p._22));
    const double k[5] = {ax * rx - 1, -ax * rx - 1, ay * ry - 1, -ay * ry - 1, -1};
    double perK[5];
    for (int j = 0; j < 5; ++j) perK[j] = k[j] < 0 ? 1 / -k[j] : 0;
    const double move[3] = {toView._41, toView._42, toView._43};
    double nearest = 0, lastInSight = 0;
    for (const Box &box : boxes_) {
        const double x = box.centre[0] + move[0], y = box.centre[1] + move[1], z = box.centre[2] + move[2];
        const double depth = z - box.half[2], back = z + box.half[2];
        if (depth >= from && (!limit.ahead || depth < nearest)) {
            nearest = depth;
            limit.ahead = true;
        }
        const double s[5] = {ax * (x - box.half[0]) - back, -ax * (x + box.half[0]) - back,
                             ay * (y - box.half[1]) - back, -ay * (y + box.half[1]) - back, 1 - back};
        double inSightFrom = -HUGE_VAL;
        bool never = false;
        for (int j = 0; j < 5; ++j) {
            if (k[j] < 0)
                inSightFrom = s[j] * perK[j] > inSightFrom ? s[j] * perK[j] : inSightFrom;
            else
                never = never || s[j] > 0;  // outside, and coming nearer does not bring it in
        }
        if (!never && (!limit.seen || inSightFrom < lastInSight)) {
            lastInSight = inSightFrom;
            limit.seen = true;
        }
    }
    limit.nearest = static_cast<float>(nearest);
    limit.lastInSight = static_cast<float>(lastInSight);
    return limit;
}

bool TZoomLimits::Bounds(const TExtendedCubrix &scene, float lo[3], float hi[3]) {
    if (!(boundsValid_ && boundsScene_ == &scene && boundsRevision_ == scene.Revision() && boundsCount_ == scene.count)) {
        boundsAny_ = scene.DrawnBounds(lo_, hi_);
        boundsScene_ = &scene;
        boundsRevision_ = scene.Revision();
        boundsCount_ = scene.count;
        boundsValid_ = true;
    }
    if (!boundsAny_) return false;
    for (int k = 0; k < 3; ++k) {
        lo[k] = lo_[k];
        hi[k] = hi_[k];
    }
    return true;
}
