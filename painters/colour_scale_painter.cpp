#include "painters/colour_scale_painter.h"

#include <cmath>
#include <new>

#include "cubrix.h"
#include "painters/default_painter.h"

namespace {

struct Stop {
    double at;
    uint8_t r, g, b;
};

// Sequential: dark violet through blue and green to yellow, lightness rising evenly, after the viridis map's
// published idea (a path through a perceptually uniform colour space); readable in every common form of
// colour blindness and in grey.
constexpr Stop kSequential[] = {
    {0.0 / 9, 0x44, 0x01, 0x54}, {1.0 / 9, 0x48, 0x28, 0x78}, {2.0 / 9, 0x3E, 0x4A, 0x89},
    {3.0 / 9, 0x31, 0x68, 0x8E}, {4.0 / 9, 0x26, 0x82, 0x8E}, {5.0 / 9, 0x1F, 0x9E, 0x89},
    {6.0 / 9, 0x35, 0xB7, 0x79}, {7.0 / 9, 0x6D, 0xCD, 0x59}, {8.0 / 9, 0xB4, 0xDE, 0x2C},
    {9.0 / 9, 0xFD, 0xE7, 0x25},
};

// Diverging: blue through a light grey middle to red, both arms of equal lightness at equal distances from
// the middle, after the cool-to-warm map's published idea; blue against red stays apart for red-green
// colour blindness.
constexpr Stop kDiverging[] = {
    {0.000, 59, 76, 192},   {0.125, 98, 130, 234},  {0.250, 141, 176, 254}, {0.375, 184, 208, 249},
    {0.500, 221, 221, 221}, {0.625, 245, 196, 173}, {0.750, 244, 154, 123}, {0.875, 222, 96, 77},
    {1.000, 180, 4, 38},
};

template <size_t N>
void Interpolate(const Stop (&stops)[N], double t, uint8_t rgb[3]) {
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    size_t i = 0;
    while (i + 2 < N && t > stops[i + 1].at) ++i;
    const Stop &a = stops[i], &b = stops[i + 1];
    const double f = (t - a.at) / (b.at - a.at);
    auto mix = [f](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * f)); };
    rgb[0] = mix(a.r, b.r);
    rgb[1] = mix(a.g, b.g);
    rgb[2] = mix(a.b, b.b);
}

}  // namespace

bool TColourFit::operator==(const TColourFit &o) const {
    return low == o.low && high == o.high && logarithmic == o.logarithmic && map == o.map && mapped == o.mapped &&
           mapping.scale == o.mapping.scale && mapping.offset == o.mapping.offset && mapping.log10 == o.mapping.log10 &&
           blended == o.blended && opacity == o.opacity;
}

double TColourFit::Spread(double v) const {
    const double physical = mapped ? CubrixPhysicalValue(&mapping, v) : v;
    if (!logarithmic) return physical;
    // Under a power of ten the logarithm is the scale position itself, exact for every value.
    if (mapped && mapping.log10) return v / mapping.scale + mapping.offset;
    return physical > 0 ? std::log10(physical) : NAN;
}

double TColourFit::Fraction(double v) const {
    double from = Spread(low), to = Spread(high);
    const double at = Spread(v);
    if (std::isnan(from)) from = to;  // a range reaching to 0 or below: the logarithm starts where it can
    if (std::isnan(at) || !(to != from)) return 0;
    const double t = (at - from) / (to - from);
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

double TColourFit::PositionAt(double t) const {
    if (!logarithmic && !mapped) return low + t * (high - low);
    // Fraction rises with the position: halving finds the one at t.
    double a = low, b = high;
    for (int i = 0; i < 200; ++i) {
        const double mid = a + (b - a) / 2;
        if (mid <= a || mid >= b) break;
        if (Fraction(mid) < t) a = mid;
        else b = mid;
    }
    return a + (b - a) / 2;
}

void ColourMapAt(TColourMap map, double t, uint8_t rgb[3]) {
    if (map == TColourMap::Diverging) Interpolate(kDiverging, t, rgb);
    else Interpolate(kSequential, t, rgb);
}

double ColourOpacityAt(TColourMap map, double t) {
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    const double s = map == TColourMap::Diverging ? std::fabs(2 * t - 1) : t;
    constexpr double kFaint = 0.03, kOpaque = 0.9;
    return kFaint + (kOpaque - kFaint) * s * s * s;
}

HRESULT __stdcall TColourScalePainter::QueryInterface(REFIID, void **) { return E_NOINTERFACE; }
// Never counted: the one painter lives as long as the process.
ULONG __stdcall TColourScalePainter::AddRef() { return 1; }
ULONG __stdcall TColourScalePainter::Release() { return 1; }
const char *__stdcall TColourScalePainter::GetName() { return CUBRIX_COLOUR_SCALE_NAME; }
void __stdcall TColourScalePainter::AttachDevice(IDirect3DDevice7 *) {}
void __stdcall TColourScalePainter::DetachDevice(IDirect3DDevice7 *) {}

int __stdcall TColourScalePainter::Paint(int value, int selected, D3DMATERIAL7 *material,
                                         IDirectDrawSurface7 **texture, IDirect3DDevice7 *) {
    *texture = nullptr;
    uint8_t rgb[3];
    const double t = fit_.Fraction(value);
    ColourMapAt(fit_.map, t, rgb);
    // The view lights a face turned to it with 0.8 of the ambient and 0.3 of the diffuse colour, and where it
    // blends a face with itself shows the lit colour c as c * c (over black): both set to the colour, or its
    // root where so blended, / 1.1. Blended by opacity, the colour itself is the one seen where it is opaque.
    const bool self = fit_.blended && !fit_.opacity;
    float c[3];
    for (int i = 0; i < 3; ++i) c[i] = static_cast<float>((self ? std::sqrt(rgb[i] / 255.0) : rgb[i] / 255.0) / 1.1);
    // The lit face's alpha is the diffuse colour's.
    SetColour(material->diffuse, c[0], c[1], c[2], fit_.opacity ? static_cast<float>(ColourOpacityAt(fit_.map, t)) : 0.5f);
    SetColour(material->ambient, c[0], c[1], c[2], 1.0f);
    // No specular light on the others: it would lift the map's colours.
    SetSelectionLight(*material, selected, 0.0f);
    return 0;
}

TColourScalePainter *ColourScalePainter() {
    static TColourScalePainter *const painter = new (std::nothrow) TColourScalePainter();
    return painter;
}

bool IsColourScalePainter(const IBarPainter *painter) { return painter != nullptr && painter == ColourScalePainter(); }
