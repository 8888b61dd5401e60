// The pick's inside and depth tests against exact integer arithmetic. Corners and the point lie on a grid
// of 1/16 pixel within +-2048, so the exact side of a line is an integer; where the point is clearly away
// from every edge line the float test must agree with it, and inside a quad the depth must match the
// exact plane's within rounding.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scene/pick_geometry.h"

namespace {

struct Corner {
    float sx, sy, sz;
};

// Twice-scaled side of (x, y) against the line through p and q, exactly: coordinates in 1/16 units.
int64_t Side(const int64_t *p, const int64_t *q, int64_t x, int64_t y) {
    return (q[1] - p[1]) * x + (p[0] - q[0]) * y + (q[0] - p[0]) * p[1] + (p[1] - q[1]) * p[0];
}

int Sign(int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Four corners (x, y, depth) and the point (x, y): 14 16-bit numbers.
    if (size < 28) return 0;
    int16_t raw[14];
    std::memcpy(raw, data, sizeof raw);
    int64_t g[4][2];  // grid units of 1/16
    Corner c[4];
    for (int k = 0; k < 4; ++k) {
        g[k][0] = raw[3 * k];
        g[k][1] = raw[3 * k + 1];
        c[k] = {raw[3 * k] / 16.0f, raw[3 * k + 1] / 16.0f, (raw[3 * k + 2] & 0x7fff) / 32768.0f};
    }
    const int64_t mx = raw[12], my = raw[13];
    const float x = mx / 16.0f, y = my / 16.0f;
    const Corner *const quad[4] = {&c[0], &c[1], &c[2], &c[3]};
    const bool inside = pick_geometry::Inside(quad, x, y);

    // The same pairs of edge line and opposite corner as the test, exactly.
    static const int kEdges[4][3] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}, {0, 3, 1}};
    bool exactInside = true, clear = true;
    for (const int *e : kEdges) {
        const int64_t atPoint = Side(g[e[0]], g[e[1]], mx, my);
        const int64_t atOpposite = Side(g[e[0]], g[e[1]], g[e[2]][0], g[e[2]][1]);
        if (Sign(atPoint) * Sign(atOpposite) <= 0) exactInside = false;
        // Only the line's constant term is rounded (to 24 bits), by at most 2^-24 of its size; away from
        // an edge means beyond four times that, for the point and for the opposite corner.
        const int64_t *p = g[e[0]], *q = g[e[1]];
        const double constant = std::fabs(double((q[0] - p[0]) * p[1] + (p[1] - q[1]) * p[0]));
        const double margin = 4.0 + constant * std::ldexp(1.0, -22);
        if (std::fabs(double(atPoint)) < margin || std::fabs(double(atOpposite)) < margin) clear = false;
    }
    if (clear && inside != exactInside) std::abort();
    if (!inside) return 0;

    // Depth: the plane through the first three corners at the point, from exact affine coordinates.
    const int64_t d = (g[1][0] - g[0][0]) * (g[2][1] - g[0][1]) - (g[1][1] - g[0][1]) * (g[2][0] - g[0][0]);
    if (d == 0) std::abort();  // the inside test admits no quad whose first three corners are in a line
    const int64_t un = (mx - g[0][0]) * (g[2][1] - g[0][1]) - (my - g[0][1]) * (g[2][0] - g[0][0]);
    const int64_t vn = (g[1][0] - g[0][0]) * (my - g[0][1]) - (g[1][1] - g[0][1]) * (mx - g[0][0]);
    const long double u = static_cast<long double>(un) / d, v = static_cast<long double>(vn) / d;
    const long double exact = c[0].sz + u * (c[1].sz - c[0].sz) + v * (c[2].sz - c[0].sz);
    const float depth = pick_geometry::DepthAt(quad, x, y);
    if (!std::isfinite(depth)) std::abort();
    // u and v are rounded to float, each term by about 2^-24 of its size.
    const long double bound = 4e-7L * (1 + std::fabs(u) + std::fabs(v)) * 2 + 1e-6L;
    if (std::fabs(depth - exact) > bound) std::abort();
    return 0;
}
