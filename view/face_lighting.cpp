/*
 * Lights one face in plain arithmetic: the light's direction gives a diffuse and a highlight
 * factor shared by the three channels, and each channel is summed, clamped, blended and rounded to
 * a byte.
 */
#include "view/face_lighting.h"

#include <algorithm>
#include <cmath>

namespace {

// A NaN fails both comparisons and reaches the last test, which turns it into 0, so lround below
// gets a value from 0 to 255.
float Clamped(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (std::isnan(v) ? 0.0f : v)); }

}  // namespace

COLORREF FrontFaceOnScreen(const D3DMATERIAL7 &m, const D3DLIGHT7 &light, TFaceBlend blend) {
    const D3DVECTOR d = light.dvDirection;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0f)) return RGB(0, 0, 0);
    // Towards the light, and towards the viewer (the normal, along -z); their half vector.
    const float lx = -d.x / length, ly = -d.y / length, lz = -d.z / length;
    const float hx = lx, hy = ly, hz = lz - 1.0f;
    const float hLength = std::sqrt(hx * hx + hy * hy + hz * hz);
    const float facing = std::max(0.0f, -lz);
    const float halfway = hLength > 0.0f ? std::max(0.0f, -hz / hLength) : 0.0f;
    // A face turned away from the light gets no highlight; without the test a power of 0 could
    // still give pow(0, 0) = 1.
    const float shine = facing > 0.0f ? std::pow(halfway, m.power) : 0.0f;
    auto channel = [&](float emissive, float ambient, float diffuse, float specular, float la, float ld, float ls) {
        const float lit = Clamped(emissive + ambient * la + diffuse * ld * facing);
        const float c = Clamped(lit + specular * ls * shine);
        // A channel of 0.5 gives 127.5, rounded to 128; with OwnColour it gives 0.25 * 255 =
        // 63.75, rounded to 64.
        return static_cast<BYTE>(std::lround((blend == TFaceBlend::OwnColour ? c * c : c) * 255.0f));
    };
    const BYTE r = channel(m.emissive.r, m.ambient.r, m.diffuse.r, m.specular.r, light.dcvAmbient.r,
                           light.dcvDiffuse.r, light.dcvSpecular.r);
    const BYTE g = channel(m.emissive.g, m.ambient.g, m.diffuse.g, m.specular.g, light.dcvAmbient.g,
                           light.dcvDiffuse.g, light.dcvSpecular.g);
    const BYTE b = channel(m.emissive.b, m.ambient.b, m.diffuse.b, m.specular.b, light.dcvAmbient.b,
                           light.dcvDiffuse.b, light.dcvSpecular.b);
    return RGB(r, g, b);
}
