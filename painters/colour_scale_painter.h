// The built-in painter "Colour scale": a perceptual colour map (sequential or diverging, both readable with
// the common colour-vision deficiencies) spread over a range of values that the view fits to the scene.
// Plug-ins see one value at a time; this painter is told its range by the view through SetFit, outside
// the painter interface, before the bars are painted.
#pragma once
#include <cstdint>

#include "bar_painter.h"
#include "cubrix_values.h"

enum class TColourMap { Sequential, Diverging };

// Where a value falls on the scale: the range's ends as integer scale positions, and what the colours are
// spread over (the physical value the mapping gives, or its logarithm).
struct TColourFit {
    double low = 0, high = 1000;
    bool logarithmic = false;
    TColourMap map = TColourMap::Sequential;
    bool mapped = false;                      // the values have units: the mapping below is in force
    CubrixValueMapping mapping{1.0, 0.0, 0};
    bool blended = true;                      // the view blends each face with itself (not the opaque order)
    bool opacity = false;                     // blended instead by each face's opacity, which follows the value

    bool operator==(const TColourFit &o) const;
    bool operator!=(const TColourFit &o) const { return !(*this == o); }
    // From 0 at low to 1 at high, clamped; a value with no place on a logarithmic scale (at or below 0) is 0,
    // and so is every value of a range without width.
    double Fraction(double v) const;
    // The integer scale position (unrounded) at fraction t of the range: Fraction's inverse.
    double PositionAt(double t) const;

private:
    double Spread(double v) const;  // the quantity the colours are spread over, NaN where there is none
};

// The map's colour at t (0 to 1), as 8-bit sRGB channels of what the screen is to show.
void ColourMapAt(TColourMap map, double t, uint8_t rgb[3]);
// The opacity of a face at t where it follows the value: faint where the map starts (the diverging map's
// middle), nearly opaque at its end (either end), rising slowly at first so that a thick host stays clear.
double ColourOpacityAt(TColourMap map, double t);

class TColourScalePainter : public IBarPainter {
public:
    TColourScalePainter() = default;
    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override;
    ULONG __stdcall AddRef() override;
    ULONG __stdcall Release() override;
    const char *__stdcall GetName() override;
    void __stdcall AttachDevice(IDirect3DDevice7 *device) override;
    // The front face of a bar, seen straight on under the view's light, shows the map's colour for its value;
    // turned faces are darker. Selected bars are lit up as the default painter lights them.
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override;
    void __stdcall DetachDevice(IDirect3DDevice7 *device) override;
    virtual ~TColourScalePainter() = default;

    void SetFit(const TColourFit &fit) { fit_ = fit; }
    const TColourFit &Fit() const { return fit_; }

    TColourScalePainter(const TColourScalePainter &) = delete;
    TColourScalePainter &operator=(const TColourScalePainter &) = delete;

private:
    TColourFit fit_;
};

// The one colour scale painter of the process (made at the first call, never freed, as painters are).
TColourScalePainter *ColourScalePainter();
// Whether painter is that one (compared by address: no plug-in's object is looked into).
bool IsColourScalePainter(const IBarPainter *painter);
