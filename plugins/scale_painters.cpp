// Two painters in one plug-in: a blue-white-red scale over a value range and a palette of bands.
// By file name alone: the package ships this source with the header beside it, to build from that folder.
#include "plugin_painter.h"

namespace {

// Values at or below kLow are blue, at or above kHigh red, white half way between.
constexpr int kLow = 0, kHigh = 1000;

void FillCommon(D3DMATERIAL7 &m, int selected) {
    const float shine = selected ? 0.8f : 0.2f;
    SetColour(m.specular, shine, shine, shine, 1.0f);
    const float glow = selected ? 0.4f : 0.0f;
    SetColour(m.emissive, glow, glow, glow, 1.0f);
    m.power = 20.0f;
}

class ScalePainter : public PurePluginPainter {
public:
    const char *__stdcall GetName() override { return "Blue-white-red scale"; }
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *) override {
        const int v = value < kLow ? kLow : (value > kHigh ? kHigh : value);
        // t runs from -1 (blue) through 0 (white) to 1 (red).
        const float t = 2.0f * static_cast<float>(v - kLow) / static_cast<float>(kHigh - kLow) - 1.0f;
        const float r = t < 0.0f ? 1.0f + t : 1.0f;
        const float g = t < 0.0f ? 1.0f + t : 1.0f - t;
        const float b = t < 0.0f ? 1.0f : 1.0f - t;
        SetColour(m->diffuse, r, g, b, 1.0f);
        SetColour(m->ambient, r, g, b, 1.0f);
        FillCommon(*m, selected);
        *texture = nullptr;
        return 0;
    }
};

class BandedPainter : public PurePluginPainter {
public:
    const char *__stdcall GetName() override { return "Banded palette"; }
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *) override {
        static const float palette[6][3] = {{0.9f, 0.1f, 0.1f}, {0.9f, 0.6f, 0.1f}, {0.9f, 0.9f, 0.1f},
                                            {0.1f, 0.8f, 0.2f}, {0.1f, 0.5f, 0.9f}, {0.5f, 0.2f, 0.8f}};
        // Bands of 100; unsigned so negative values also land on a band.
        const unsigned band = (static_cast<unsigned>(value) / 100u) % 6u;
        const float *c = palette[band];
        SetColour(m->diffuse, c[0], c[1], c[2], 1.0f);
        SetColour(m->ambient, c[0], c[1], c[2], 1.0f);
        FillCommon(*m, selected);
        *texture = nullptr;
        return 0;
    }
};

ScalePainter Scale;
BandedPainter Banded;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        IBarPainter *const painters[] = {&Scale, &Banded};
        RegisterWithCubrix(painters, 2);
    }
    return TRUE;
}
