#include "view/axes_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cubrix.h"
#include "runtime/folders.h"
#include "view/d3d_init.h"

namespace {

// Tick marks, the gap before a label and the space kept between labels, in pixels.
constexpr double kTickLength = 5, kLabelGap = 3, kLabelSpacing = 2;
// An axis whose edges are shorter than this on the screen is seen end on: no labels.
constexpr double kShortestAxis = 12;
// The side a labelled edge is taken on where both would do: below the box, then left of it.
constexpr double kPreferX = -0.35, kPreferY = 1.0;
constexpr COLORREF kEdgeColour = RGB(128, 128, 128), kTickColour = RGB(255, 255, 255),
                   kLabelColour = RGB(255, 255, 255);

double At(const D3DMATRIX &m, int row, int col) {
    float e[16];
    std::memcpy(e, &m, sizeof e);
    return e[row * 4 + col];
}

void Transform(const double p[4], const D3DMATRIX &m, double out[4]) {
    for (int j = 0; j < 4; ++j)
        out[j] = p[0] * At(m, 0, j) + p[1] * At(m, 1, j) + p[2] * At(m, 2, j) + p[3] * At(m, 3, j);
}

// The data point in view space (the eye at the origin).
void ToView(const double p[3], const D3DMATRIX &world, double out[4]) {
    const double in[4] = {p[0], p[1], p[2], 1};
    double w[4];
    Transform(in, world, w);
    Transform(w, ViewMatrix(), out);
}

struct Pt {
    double x, y;
};

// Corner c of the box: bit k set takes hi on axis k.
void Corner(const float lo[3], const float hi[3], int c, double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = (c >> k) & 1 ? hi[k] : lo[k];
}

// Whether the face of axis k on side s (0 low, 1 high) faces away from the eye: the eye lies on the box's side
// of its plane.
bool FacesAway(const double view[8][4], const double centre[4], int k, int s) {
    int corners[4], n = 0;
    for (int c = 0; c < 8; ++c)
        if (((c >> k) & 1) == s) corners[n++] = c;
    const double *a = view[corners[0]], *b = view[corners[1]], *d = view[corners[2]];
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double toEye = 0, toCentre = 0;
    for (int j = 0; j < 3; ++j) {
        toEye += -a[j] * normal[j];
        toCentre += (centre[j] - a[j]) * normal[j];
    }
    return (toEye > 0) == (toCentre > 0);
}

bool Overlaps(const RECT &a, const RECT &b) {
    return a.left < b.right + kLabelSpacing && b.left < a.right + kLabelSpacing && a.top < b.bottom + kLabelSpacing &&
           b.top < a.bottom + kLabelSpacing;
}

// The text's rectangle beside anchor, out along the unit vector n; moved inside the client area. False when it
// cannot be (larger than the area) or it would overlap a label kept before.
bool PlaceLabel(TAxesBoxLabel &label, Pt anchor, Pt n, SIZE size, int width, int height,
                const std::vector<TAxesBoxLabel> &kept) {
    if (size.cx > width || size.cy > height) return false;
    const double reach = std::fabs(n.x) * size.cx / 2 + std::fabs(n.y) * size.cy / 2;
    const double cx = anchor.x + n.x * reach, cy = anchor.y + n.y * reach;
    long left = std::lround(cx - size.cx / 2.0), top = std::lround(cy - size.cy / 2.0);
    left = std::clamp(left, 0L, static_cast<long>(width - size.cx));
    top = std::clamp(top, 0L, static_cast<long>(height - size.cy));
    label.rect = RECT{left, top, left + size.cx, top + size.cy};
    for (const TAxesBoxLabel &k : kept)
        if (Overlaps(label.rect, k.rect)) return false;
    return true;
}

double DistanceToRect(Pt p, const RECT &r) {
    return std::hypot(std::max({r.left - p.x, 0.0, p.x - r.right}), std::max({r.top - p.y, 0.0, p.y - r.bottom}));
}

// Whether no other tick of the edge lies as near the label as its own (a label moved in from the window's edge
// could come to stand by another).
template <class Ticks, class PointOf>
bool NearestIsOwn(const RECT &r, Pt own, const Ticks &ticks, PointOf pointOf) {
    const double d = DistanceToRect(own, r);
    for (const auto &t : ticks) {
        const Pt p = pointOf(t);
        if ((p.x != own.x || p.y != own.y) && DistanceToRect(p, r) <= d) return false;
    }
    return true;
}

}  // namespace

std::vector<double> TickValues(double lo, double hi, double *step, int most) {
    most = std::max(most, 1);
    if (step) *step = 0;
    const double range = hi - lo;
    // A range past the largest double (-3e38 .. 3e38 in floats is not) has no step to count in.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo) || !std::isfinite(range)) return {lo};
    // From a step that gives far too many ticks up, through 1, 2, 5 x 10^k, to the first that gives few enough.
    double unit = std::pow(10.0, std::floor(std::log10(range / most)) - 1);
    for (;;) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double s = m * unit;
            // A tick a rounding error outside the range is still its end.
            const double slack = s * 1e-9;
            const double first = std::ceil((lo - slack) / s), last = std::floor((hi + slack) / s);
            if (last - first + 1 <= most) {
                std::vector<double> values;
                for (double i = first; i <= last; ++i) values.push_back(i == 0 ? 0.0 : i * s);
                if (step) *step = s;
                return values;
            }
        }
        unit *= 10;
    }
}

std::string TickText(double value, double step) {
    char text[64];
    if (!(step > 0) || !std::isfinite(step) || std::fabs(value) >= 1e15) {
        std::snprintf(text, sizeof text, "%.6g", value);
        return text;
    }
    // Steps are 1, 2 or 5 x 10^k: 10^k's decimals, none for k >= 0.
    const double power = std::floor(std::log10(step) + 1e-9);
    const int decimals = power >= 0 ? 0 : static_cast<int>(std::min(-power, 20.0));
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // No "-0" for a value that rounds to zero.
    if (std::strspn(text, "-0.") == std::strlen(text) && text[0] == '-') return text + 1;
    return text;
}

bool ProjectToClient(const double p[3], const D3DMATRIX &world, const D3DMATRIX &projection, int width, int height,
                     double *x, double *y) {
    double view[4], clip[4];
    ToView(p, world, view);
    Transform(view, projection, clip);
    // In front of the near plane (view depth 1), where the device draws.
    if (!(clip[3] >= 1.0) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) return false;
    *x = (clip[0] / clip[3] + 1) * width / 2;
    *y = (1 - clip[1] / clip[3]) * height / 2;
    return true;
}

TAxesBoxLayout LayoutAxesBox(const float lo[3], const float hi[3], const D3DMATRIX &world,
                             const D3DMATRIX &projection, int width, int height,
                             const std::function<SIZE(const std::string &)> &measure) {
    TAxesBoxLayout layout;
    if (width <= 0 || height <= 0) return layout;
    Pt screen[8];
    double view[8][4];
    for (int c = 0; c < 8; ++c) {
        double p[3];
        Corner(lo, hi, c, p);
        if (!ProjectToClient(p, world, projection, width, height, &screen[c].x, &screen[c].y)) return layout;
        ToView(p, world, view[c]);
    }
    layout.shown = true;
    const double mid[3] = {(static_cast<double>(lo[0]) + hi[0]) / 2, (static_cast<double>(lo[1]) + hi[1]) / 2,
                           (static_cast<double>(lo[2]) + hi[2]) / 2};
    double centreView[4];
    ToView(mid, world, centreView);
    Pt centre{};
    ProjectToClient(mid, world, projection, width, height, &centre.x, &centre.y);
    auto point = [](Pt p) { return POINT{std::lround(p.x), std::lround(p.y)}; };

    // The edges of the faces away from the eye: an edge of axis a from corner c (bit a clear) borders the
    // faces of the two other axes on c's sides.
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 8; ++c) {
            if ((c >> a) & 1) continue;
            const int b = (a + 1) % 3, d = (a + 2) % 3;
            if (FacesAway(view, centreView, b, (c >> b) & 1) || FacesAway(view, centreView, d, (c >> d) & 1)) {
                layout.edges.push_back(point(screen[c]));
                layout.edges.push_back(point(screen[c | (1 << a)]));
            }
        }

    // Per axis, the one of its four edges on the box's outline on the preferred side, the farthest from the
    // eye where two lie on one line; then its ticks and labels.
    double outward[3][2] = {};
    for (int a = 0; a < 3; ++a) {
        Pt dir{0, 0};
        double longest = 0;
        for (int c = 0; c < 8; ++c) {
            if ((c >> a) & 1) continue;
            const Pt d{screen[c | (1 << a)].x - screen[c].x, screen[c | (1 << a)].y - screen[c].y};
            dir.x += d.x;
            dir.y += d.y;
            longest = std::max(longest, std::hypot(d.x, d.y));
        }
        const double length = std::hypot(dir.x, dir.y);
        if (longest < kShortestAxis || !(length > 0)) continue;
        const Pt n{-dir.y / length, dir.x / length};
        double offset[8] = {}, lowest = HUGE_VAL, highest = -HUGE_VAL;
        for (int c = 0; c < 8; ++c) {
            if ((c >> a) & 1) continue;
            const Pt m{(screen[c].x + screen[c | (1 << a)].x) / 2, (screen[c].y + screen[c | (1 << a)].y) / 2};
            offset[c] = (m.x - centre.x) * n.x + (m.y - centre.y) * n.y;
            lowest = std::min(lowest, offset[c]);
            highest = std::max(highest, offset[c]);
        }
        const double prefer = n.x * kPreferX + n.y * kPreferY;
        const bool high = prefer >= 0;
        const double extreme = high ? highest : lowest;
        const Pt out = high ? n : Pt{-n.x, -n.y};
        int chosen = -1;
        for (int c = 0; c < 8; ++c) {
            if ((c >> a) & 1 || std::fabs(offset[c] - extreme) > 1.0) continue;
            const double depth = view[c][2] + view[c | (1 << a)][2];
            if (chosen < 0 || depth > view[chosen][2] + view[chosen | (1 << a)][2]) chosen = c;
        }
        layout.edgeOf[a] = chosen;
        outward[a][0] = out.x;
        outward[a][1] = out.y;
    }

    // Value labels first, axis by axis; a tick whose point lies outside the client area gets no label, as one
    // moved in from there would stand by another coordinate.
    double reachOf[3] = {};
    for (int a = 0; a < 3; ++a) {
        const int c = layout.edgeOf[a];
        if (c < 0) continue;
        const Pt out{outward[a][0], outward[a][1]};
        const Pt along{out.y, -out.x};
        // The most ticks whose labels, side by side along the edge, leave room between them on the screen.
        struct Tick {
            double value;
            Pt at;
            std::string text;
            SIZE size;
        };
        std::vector<Tick> ticks;
        double step = 0;
        for (int most = kMaxTicks; most >= 1; --most) {
            ticks.clear();
            bool roomy = true;
            for (const double v : TickValues(lo[a], hi[a], &step, most)) {
                double p[3];
                Corner(lo, hi, c, p);
                p[a] = v;
                Tick t{v, {}, TickText(v, step), {}};
                if (!ProjectToClient(p, world, projection, width, height, &t.at.x, &t.at.y)) continue;
                t.size = measure(t.text);
                if (!ticks.empty()) {
                    const Tick &prev = ticks.back();
                    const double apart = std::hypot(t.at.x - prev.at.x, t.at.y - prev.at.y);
                    const double wide = std::max(std::fabs(along.x) * t.size.cx + std::fabs(along.y) * t.size.cy,
                                                 std::fabs(along.x) * prev.size.cx + std::fabs(along.y) * prev.size.cy);
                    roomy = roomy && apart >= wide + 2 * kLabelSpacing;
                }
                ticks.push_back(t);
            }
            if (roomy) break;
        }
        for (const Tick &t : ticks) {
            layout.ticks.push_back(point(t.at));
            layout.ticks.push_back(point(Pt{t.at.x + out.x * kTickLength, t.at.y + out.y * kTickLength}));
            if (t.at.x < 0 || t.at.y < 0 || t.at.x >= width || t.at.y >= height) continue;
            TAxesBoxLabel label;
            label.axis = a;
            label.value = t.value;
            label.text = t.text;
            label.tick = point(t.at);
            const Pt anchor{t.at.x + out.x * (kTickLength + kLabelGap), t.at.y + out.y * (kTickLength + kLabelGap)};
            if (!PlaceLabel(label, anchor, out, t.size, width, height, layout.labels) ||
                !NearestIsOwn(label.rect, t.at, ticks, [](const Tick &o) { return o.at; })) {
                ++layout.dropped;
                continue;
            }
            reachOf[a] = std::max(reachOf[a], std::fabs(out.x) * t.size.cx + std::fabs(out.y) * t.size.cy);
            layout.labels.push_back(label);
        }
    }
    // Each labelled axis's name beyond its labels, at the edge's middle, where it finds room.
    static const char *const kNames[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        const int c = layout.edgeOf[a];
        if (c < 0) continue;
        const Pt out{outward[a][0], outward[a][1]};
        double p[3];
        Corner(lo, hi, c, p);
        p[a] = mid[a];
        Pt at{};
        if (!ProjectToClient(p, world, projection, width, height, &at.x, &at.y)) continue;
        if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) continue;
        TAxesBoxLabel label;
        label.kind = TAxesBoxLabel::Name;
        label.axis = a;
        label.value = mid[a];
        label.text = kNames[a];
        label.tick = point(at);
        const double away = kTickLength + kLabelGap + reachOf[a] + 2 * kLabelGap;
        if (PlaceLabel(label, Pt{at.x + out.x * away, at.y + out.y * away}, out, measure(label.text), width, height,
                       layout.labels))
            layout.labels.push_back(label);
    }
    return layout;
}

void DrawAxesBox(IDirectDrawSurface7 *surface, const float lo[3], const float hi[3], const D3DMATRIX &world,
                 const D3DMATRIX &projection, int width, int height, TAxesBoxLayout *out, int scale) {
    *out = TAxesBoxLayout();
    scale = std::max(1, scale);
    HDC dc = nullptr;
    if (!surface || FAILED(surface->GetDC(&dc))) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    // Measured in the view's font, for the view's layout; drawn in one scale times as tall.
    *out = LayoutAxesBox(lo, hi, world, projection, width / scale, height / scale, [dc](const std::string &text) {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    });
    HFONT scaledFont = nullptr;
    if (scale > 1) {
        LOGFONTA font{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        font.lfHeight *= scale;
        font.lfWidth *= scale;
        scaledFont = CreateFontIndirectA(&font);
        if (scaledFont) SelectObject(dc, scaledFont);
    }
    HPEN edgePen = CreatePen(PS_SOLID, scale, kEdgeColour), tickPen = CreatePen(PS_SOLID, scale, kTickColour);
    HGDIOBJ oldPen = SelectObject(dc, edgePen);
    // A line of the view's pixels covers scale x scale of the picture's: drawn through their middle.
    const int half = (scale - 1) / 2;
    auto lines = [dc, scale, half](const std::vector<POINT> &pairs) {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            MoveToEx(dc, pairs[i].x * scale + half, pairs[i].y * scale + half, nullptr);
            LineTo(dc, pairs[i + 1].x * scale + half, pairs[i + 1].y * scale + half);
        }
    };
    lines(out->edges);
    SelectObject(dc, tickPen);
    lines(out->ticks);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kLabelColour);
    for (const TAxesBoxLabel &label : out->labels)
        TextOutA(dc, label.rect.left * scale, label.rect.top * scale, label.text.c_str(),
                 static_cast<int>(label.text.size()));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    if (scaledFont) DeleteObject(scaledFont);
    DeleteObject(edgePen);
    DeleteObject(tickPen);
    surface->ReleaseDC(dc);
}

void TAxesBox::SetShown(bool shown) {
    shown_ = shown;
    if (!shown) last_ = TAxesBoxLayout();
}

bool TAxesBox::Bounds(const TExtendedCubrix &scene) {
    if (!known_ || scene_ != &scene || revision_ != scene.Revision()) {
        any_ = scene.DrawnBounds(lo_, hi_);
        scene_ = &scene;
        revision_ = scene.Revision();
        known_ = true;
    }
    return any_;
}

void TAxesBox::Draw(IDirectDrawSurface7 *surface, const TExtendedCubrix &scene, const D3DMATRIX &world,
                    const D3DMATRIX &projection, int width, int height) {
    if (!Bounds(scene)) {
        last_ = TAxesBoxLayout();
        return;
    }
    DrawAxesBox(surface, lo_, hi_, world, projection, width, height, &last_);
}

void TAxesBox::DrawPicture(IDirectDrawSurface7 *surface, const TExtendedCubrix &scene, const D3DMATRIX &world,
                           const D3DMATRIX &projection, int width, int height, int scale, TAxesBoxLayout *layout) {
    *layout = TAxesBoxLayout();
    if (Bounds(scene)) DrawAxesBox(surface, lo_, hi_, world, projection, width, height, layout, scale);
}

bool ReadAxesBox() { return ReadProductSwitch(CUBRIX_AXES_BOX_VALUE); }
