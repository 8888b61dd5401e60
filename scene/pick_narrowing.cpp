#include "scene/pick_narrowing.h"

#include <cmath>
#include <new>

#include "scene/extended_cubrix.h"

namespace {

// The device works in single precision; we bound its results from double-precision ones (single too in
// 32-bit, where the device may have set the processor so). Each of its coordinates is a few rounded products
// and sums (world, view, projection, the corner), so it lies within this fraction of the sum of the absolute
// terms of ours; ten times what those roundings can reach.
const double kRelativeError = 1e-5;
// The viewport's scale and offset, rounded once more by the device, in pixels beside the same fraction.
const double kPixelMargin = 0.01;

struct Matrix {
    double m[4][4];
};

// a times b, or with absolute values the bound of the terms each entry sums.
Matrix Product(const Matrix &a, const Matrix &b, bool absolute) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += absolute ? std::fabs(a.m[i][k]) * std::fabs(b.m[k][j])
                                                        : a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Matrix FromDevice(const D3DMATRIX &d) {
    const float *f = &d._11;
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = f[4 * i + j];
    return r;
}

// Column c of the row vector (x, y, z, 1) times m.
inline double Column(const Matrix &m, int c, double x, double y, double z) {
    return x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
}

// Whether the device's n / d, for n within en and d within ed of ours (d - ed above zero), is surely below a:
// its highest value is below it. Multiplied out, so no division is made for every corner.
inline bool SurelyBelow(double n, double en, double d, double ed, double a) {
    const double high = n + en;
    return high < a * (high >= 0 ? d - ed : d + ed);
}
inline bool SurelyAbove(double n, double en, double d, double ed, double b) {
    const double low = n - en;
    return low > b * (low >= 0 ? d + ed : d - ed);
}

}  // namespace

namespace pick_narrowing {

bool Candidates(IDirect3DDevice7 *device, const TExtendedCubrix &scene, float x, float y,
                std::vector<uint32_t> &out) {
    out.clear();
    D3DMATRIX world, view, projection;
    D3DVIEWPORT7 viewport;
    if (FAILED(device->GetTransform(D3DTRANSFORMSTATE_WORLD, &world)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection)) ||
        FAILED(device->GetViewport(&viewport)))
        return false;
    const Matrix w = FromDevice(world), v = FromDevice(view), p = FromDevice(projection);
    const Matrix m = Product(Product(w, v, false), p, false);
    const Matrix bound = Product(Product(w, v, true), p, true);
    // The point and its margin as the projection's x and y (y up) before the viewport maps them.
    const double halfWidth = viewport.dwWidth / 2.0, halfHeight = viewport.dwHeight / 2.0;
    if (!(halfWidth > 0 && halfHeight > 0)) return false;
    const double px = (x - static_cast<double>(viewport.dwX)) / halfWidth - 1;
    const double py = 1 - (y - static_cast<double>(viewport.dwY)) / halfHeight;
    const double mx = (kPixelMargin + kRelativeError * std::fabs(x)) / halfWidth;
    const double my = (kPixelMargin + kRelativeError * std::fabs(y)) / halfHeight;
    for (uint32_t i = 0; i < scene.count; ++i) {
        const EX_BARINFO &bar = *scene.bars[i];
        if (!scene.Pickable(bar)) continue;
        // Left out only when all eight corners lie surely on one side of the point: its screen rectangle
        // cannot hold it. A corner at or behind the camera plane (within the device's rounding) flips or
        // throws its screen position far away, so such a bar is kept, as is one whose numbers are not finite
        // (no comparison with them holds).
        bool behind = false, left = true, right = true, below = true, above = true;
        for (const D3DVERTEX &c : bar.vertices) {
            const double cx = c.x, cy = c.y, cz = c.z;
            const double ax = std::fabs(cx), ay = std::fabs(cy), az = std::fabs(cz);
            const double hw = Column(m, 3, cx, cy, cz);
            const double ew = kRelativeError * Column(bound, 3, ax, ay, az);
            if (!(hw - ew > 0)) {
                behind = true;
                break;
            }
            const double hx = Column(m, 0, cx, cy, cz), hy = Column(m, 1, cx, cy, cz);
            const double ex = kRelativeError * Column(bound, 0, ax, ay, az);
            const double ey = kRelativeError * Column(bound, 1, ax, ay, az);
            left = left && SurelyBelow(hx, ex, hw, ew, px - mx);
            right = right && SurelyAbove(hx, ex, hw, ew, px + mx);
            below = below && SurelyBelow(hy, ey, hw, ew, py - my);
            above = above && SurelyAbove(hy, ey, hw, ew, py + my);
        }
        if (behind || !(left || right || below || above)) out.push_back(i);
    }
    return true;
}

}  // namespace pick_narrowing

HRESULT TExtendedCubrix::PickNarrowed(IDirect3DDevice7 *device, EX_PICKINFO **result, float x, float y) {
    *result = nullptr;
    std::vector<uint32_t> candidates;
    bool narrowed = false;
    // Without the memory for the list, or the device's state, the full pick decides alone.
    try {
        narrowed = pick_narrowing::Candidates(device, *this, x, y, candidates);
    } catch (const std::bad_alloc &) {
        narrowed = false;
    }
    if (!narrowed) return Pick(device, result, x, y);
    if (candidates.empty()) return S_OK;
    return PickAmong(device, result, x, y, candidates.data(), static_cast<uint32_t>(candidates.size()));
}
