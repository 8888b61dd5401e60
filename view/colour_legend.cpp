// The main form's colour legend: which values the shown bars have, and the colour the active painter gives a
// bar of each value, as its front face shows it on the screen.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dialogs/colour_legend.h"
#include "painters/painter_calls.h"
#include "runtime/message.h"
#include "view/d3d_init.h"
#include "view/main_form.h"

namespace {

// Up to this many distinct values each get a row; more are shown as this many ranges of equal width.
constexpr size_t kMostRows = 12;

float Clamped(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : (std::isnan(v) ? 0.0f : v)); }

// Direct3D's fixed-function lighting of a face turned to the viewer, lit by the view's one directional light,
// seen straight on (so the half vector is the normal), without a texture; then the view's blending of the
// face's colour with itself over the black it clears to (source colour times source colour).
COLORREF FrontFaceOnScreen(const D3DMATERIAL7 &m, const D3DLIGHT7 &light) {
    const D3DVECTOR d = light.dvDirection;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0.0f)) return RGB(0, 0, 0);
    // Towards the light, and towards the viewer (the normal, along -z); their half vector.
    const float lx = -d.x / length, ly = -d.y / length, lz = -d.z / length;
    const float hx = lx, hy = ly, hz = lz - 1.0f;
    const float hLength = std::sqrt(hx * hx + hy * hy + hz * hz);
    const float facing = std::max(0.0f, -lz);
    const float halfway = hLength > 0.0f ? std::max(0.0f, -hz / hLength) : 0.0f;
    const float shine = facing > 0.0f ? std::pow(halfway, m.power) : 0.0f;
    auto channel = [&](float emissive, float ambient, float diffuse, float specular, float la, float ld, float ls) {
        const float lit = Clamped(emissive + ambient * la + diffuse * ld * facing);
        const float c = Clamped(lit + specular * ls * shine);
        return static_cast<BYTE>(std::lround(c * c * 255.0f));
    };
    const BYTE r = channel(m.emissive.r, m.ambient.r, m.diffuse.r, m.specular.r, light.dcvAmbient.r,
                           light.dcvDiffuse.r, light.dcvSpecular.r);
    const BYTE g = channel(m.emissive.g, m.ambient.g, m.diffuse.g, m.specular.g, light.dcvAmbient.g,
                           light.dcvDiffuse.g, light.dcvSpecular.g);
    const BYTE b = channel(m.emissive.b, m.ambient.b, m.diffuse.b, m.specular.b, light.dcvAmbient.b,
                           light.dcvDiffuse.b, light.dcvSpecular.b);
    return RGB(r, g, b);
}

std::string Text(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

struct Row {
    long long low, high, shown;  // the range, and the value whose colour its swatch has
};

// One row per distinct value when they are few, else equal ranges from the smallest to the largest, each
// with the colour of its middle.
std::vector<Row> RowsFor(std::vector<int32_t> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::vector<Row> rows;
    if (values.size() <= kMostRows) {
        for (int32_t v : values) rows.push_back({v, v, v});
        return rows;
    }
    const long long low = values.front(), high = values.back();
    const long long width = (high - low + static_cast<long long>(kMostRows)) / static_cast<long long>(kMostRows);
    for (long long from = low; from <= high; from += width) {
        const long long to = std::min(high, from + width - 1);
        rows.push_back({from, to, from + (to - from) / 2});
    }
    return rows;
}

}  // namespace

void TMainForm::ColourLegendClick(formlib::TComponent *Sender) {
    // A tool window like the information window: beside the view, the keyboard stays with the view.
    if (ColourLegendWindow) ColourLegendWindow->ShowLegend();
}

uint64_t TMainForm::LegendKey() const {
    // The painter's texture comes with the device, so a device made again may change what Paint gives.
    const uint32_t revision = SceneBuilder ? SceneBuilder->Revision() : 0;
    const uintptr_t device = device_.DeviceReady() ? reinterpret_cast<uintptr_t>(device_.Device()) : 0;
    return (static_cast<uint64_t>(revision) << 32) ^ static_cast<uint64_t>(device) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(painters_.ActivePainterIndex())) << 20);
}

bool TMainForm::LegendEntries(std::vector<TLegendEntry> &entries) {
    entries.clear();
    // Paint is not called while a frame or a message box is in the middle of the painter's work.
    if (Render.FrameInProgress || CubrixMessageShowing() || formlib::ErrorReportShowing()) return false;
    if (!SceneBuilder) return true;
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < SceneBuilder->count; ++i)
        if (SceneBuilder->Shows(i)) values.push_back(SceneBuilder->bars[i]->value);
    IBarPainter *painter = ActivePainter();
    if (painters_.Dropped(painter)) painter = nullptr;
    // The device only where it is the painter's own: a dropped painter's device waits to be made again.
    IDirect3DDevice7 *device =
        device_.DeviceReady() && device_.AttachedPainter() == painter ? device_.Device() : nullptr;
    const D3DLIGHT7 light = ViewLight();
    for (const Row &row : RowsFor(values)) {
        TLegendEntry entry;
        entry.text = row.low == row.high ? Text(row.low) : Text(row.low) + " to " + Text(row.high);
        // Without a painter the bars keep the scene's material, which starts all black.
        D3DMATERIAL7 material = SceneBuilder->material;
        IDirectDrawSurface7 *texture = nullptr;
        if (painter && !CallPaint(painter, static_cast<int>(row.shown), 0, material, texture, device)) {
            PainterFailed(painter);
            return false;
        }
        entry.colour = FrontFaceOnScreen(material, light);
        entry.textured = texture != nullptr;
        entries.push_back(entry);
    }
    return true;
}
