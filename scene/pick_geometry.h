// The pick's screen-space tests on one quad, free of platform types so they also build and are fuzzed
// natively. A corner is anything with float members sx, sy and sz (a transformed vertex).
#pragma once
#include <cfloat>
#include <limits>

namespace pick_geometry {

// Double to float, rounded to nearest as the processor does, but defined beyond the float range too:
// what would round past FLT_MAX is an infinity of its sign (the plain conversion is undefined there).
inline float Narrow(double v) {
    const double roundsToInfinity = static_cast<double>(FLT_MAX) + 0x1p103;  // FLT_MAX plus half its last step
    if (v >= roundsToInfinity) return std::numeric_limits<float>::infinity();
    if (v <= -roundsToInfinity) return -std::numeric_limits<float>::infinity();
    return v > FLT_MAX ? FLT_MAX : v < -FLT_MAX ? -FLT_MAX : static_cast<float>(v);
}

struct Line {
    float a, b, c;  // a*x + b*y + c, held in single precision
};

template <class Corner>
Line LineThrough(const Corner &p, const Corner &q) {
    Line l;
    l.a = q.sy - p.sy;
    l.b = p.sx - q.sx;
    l.c = Narrow(static_cast<double>(q.sx - p.sx) * p.sy + static_cast<double>(p.sy - q.sy) * p.sx);
    return l;
}

inline double SideOf(const Line &l, double x, double y) { return l.a * x + l.b * y + l.c; }

// Twice the signed area of the triangle of the quad's first three corners, in double precision.
template <class Corner>
double Spread(const Corner *const q[4]) {
    const double x10 = static_cast<double>(q[1]->sx) - q[0]->sx, y10 = static_cast<double>(q[1]->sy) - q[0]->sy;
    const double x20 = static_cast<double>(q[2]->sx) - q[0]->sx, y20 = static_cast<double>(q[2]->sy) - q[0]->sy;
    return x10 * y20 - y10 * x20;
}

// Strictly inside the quad q[0..3]: a point on an edge or corner, or any point of an edge-on quad, is outside.
template <class Corner>
bool Inside(const Corner *const q[4], float x, float y) {
    // The edge tests alone can pass a quad whose first three corners are in one line, for a point on that
    // line, when the rounded line constant leaves both sides with the same tiny value: such a quad is
    // edge-on, and its depth would divide by zero.
    if (!(Spread(q) != 0.0)) return false;
    static const int kEdges[4][3] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}, {0, 3, 1}};
    for (const int *e : kEdges) {
        const Corner &opposite = *q[e[2]];
        const Line l = LineThrough(*q[e[0]], *q[e[1]]);
        const float atOpposite = Narrow(SideOf(l, opposite.sx, opposite.sy));
        if (!(SideOf(l, x, y) * atOpposite > 0.0)) return false;
    }
    return true;
}

// Screen depth of the plane through the quad's first three corners, by affine coordinates.
template <class Corner>
float DepthAt(const Corner *const q[4], float x, float y) {
    const Corner &p0 = *q[0], &p1 = *q[1], &p2 = *q[2];
    const double x10 = static_cast<double>(p1.sx) - p0.sx, y10 = static_cast<double>(p1.sy) - p0.sy;
    const double x20 = static_cast<double>(p2.sx) - p0.sx, y20 = static_cast<double>(p2.sy) - p0.sy;
    const double mx = static_cast<double>(x) - p0.sx, my = static_cast<double>(y) - p0.sy;
    const double d = Spread(q);
    const float u = Narrow((mx * y20 - my * x20) / d);
    const float v = Narrow((x10 * my - y10 * mx) / d);
    return Narrow(static_cast<double>(p0.sz) + static_cast<double>(u) * (p1.sz - p0.sz) +
                  static_cast<double>(v) * (p2.sz - p0.sz));
}

}  // namespace pick_geometry
