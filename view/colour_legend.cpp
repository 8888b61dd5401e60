// The main form's colour legend: which values the shown bars have, and the colour the active painter gives a
// bar of each value, as its front face shows it on the screen.
#include <algorithm>
#include <cmath>

#include "dialogs/colour_legend.h"
#include "dialogs/value_units.h"
#include "formlib/formlib.h"
#include "painters/colour_scale_painter.h"
#include "painters/painter_calls.h"
#include "runtime/message.h"
#include "view/d3d_init.h"
#include "view/face_lighting.h"
#include "view/main_form.h"

namespace {

// Up to this many distinct values each get a row; more are shown as this many ranges of equal width.
constexpr size_t kMostRows = 12;

struct Row {
    long long low, high, shown;  // the range, and the value whose colour its swatch has
};

// One row per distinct value when they are few, else ranges of one width from the smallest value on, each
// with the colour of its middle; the last one reaches past the largest value rather than being cut short.
std::vector<Row> RowsFor(std::vector<int32_t> &values) {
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
        const long long to = from + width - 1;
        rows.push_back({from, to, from + (to - from) / 2});
    }
    return rows;
}

int32_t Whole(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(std::floor(v + 0.5));
}

// The colour scale's ranges: kMostRows of exactly one width on the scale (in the value, or in its logarithm),
// written in four significant digits, or more where four do not tell all their ends apart.
std::vector<std::string> ScaleRangeTexts(const TColourFit &fit, const TValueUnits &units, char sep) {
    std::vector<double> ends;
    for (size_t k = 0; k <= kMostRows; ++k) ends.push_back(fit.PositionAt(static_cast<double>(k) / kMostRows));
    std::vector<std::string> texts;
    for (int digits = 4; digits <= 9; ++digits) {
        texts.clear();
        for (double e : ends) texts.push_back(PositionText(units, e, sep, digits));
        bool apart = true;
        for (size_t k = 1; k < texts.size(); ++k) apart = apart && texts[k] != texts[k - 1];
        if (apart) break;
    }
    return texts;
}

}  // namespace

void TMainForm::ColourLegendClick(formlib::TComponent *Sender) {
    // A tool window like the information window: beside the view, the keyboard stays with the view.
    // Placed once it has the size of its rows.
    if (ColourLegendWindow) ColourLegendWindow->ShowLegend([this] { PlaceBeside(ColourLegendWindow); });
}

uint64_t TMainForm::LegendKey() const {
    // The painter's texture comes with the device, so a device made again may change what Paint gives; the
    // drawing order decides whether the faces are blended.
    const uint32_t revision = SceneBuilder ? SceneBuilder->Revision() : 0;
    const uintptr_t device = device_.DeviceReady() ? reinterpret_cast<uintptr_t>(device_.Device()) : 0;
    return (static_cast<uint64_t>(revision) << 32) ^ static_cast<uint64_t>(device) ^
           (static_cast<uint64_t>(static_cast<uint32_t>(painters_.ActivePainterIndex())) << 20) ^
           (static_cast<uint64_t>(valueSettingsChanges_) << 48) ^ (static_cast<uint64_t>(Render.Order) << 60);
}

bool TMainForm::LegendEntries(std::vector<TLegendEntry> &entries) {
    entries.clear();
    // Paint is not called while a frame or a message box is in the middle of the painter's work.
    if (Render.FrameInProgress || CubrixMessageShowing() || formlib::ErrorReportShowing()) return false;
    if (!SceneBuilder) return true;
    FitColourScale();
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < SceneBuilder->count; ++i)
        if (SceneBuilder->Shows(i)) values.push_back(SceneBuilder->bars[i]->value);
    IBarPainter *painter = ActivePainter();
    if (painters_.Dropped(painter)) painter = nullptr;
    // The device only where it is the painter's own: a dropped painter's device waits to be made again.
    IDirect3DDevice7 *device =
        device_.DeviceReady() && device_.AttachedPainter() == painter ? device_.Device() : nullptr;
    const D3DLIGHT7 light = ViewLight();
    bool failed = false;
    // The colour a bar of value v shows; without a painter the bars keep the scene's material, all black at first.
    auto colourOf = [&](long long v, bool *textured) {
        D3DMATERIAL7 material = SceneBuilder->material;
        IDirectDrawSurface7 *texture = nullptr;
        if (painter && !failed && !CallPaint(painter, static_cast<int>(v), 0, material, texture, device)) failed = true;
        if (textured) *textured = texture != nullptr;
        return FrontFaceOnScreen(material, light, FaceBlend());
    };
    const char sep = formlib::DecimalSeparator();
    const std::vector<Row> rows = RowsFor(values);
    const bool scale = IsColourScalePainter(painter) && values.size() > kMostRows;
    if (scale) {
        // Ranges of the colour scale, each swatch its colours from low to high, as bars of those values show.
        const TColourFit &fit = ColourScalePainter()->Fit();
        const std::vector<std::string> texts = ScaleRangeTexts(fit, units_, sep);
        for (size_t k = 0; k < kMostRows; ++k) {
            TLegendEntry entry;
            entry.text = texts[k] + " to " + texts[k + 1] + units_.UnitSuffix();
            for (int x = 0; x < TColourLegend::kSwatch; ++x) {
                const double t = (static_cast<double>(k) + (x + 0.5) / TColourLegend::kSwatch) / kMostRows;
                entry.ramp.push_back(colourOf(Whole(fit.PositionAt(t)), nullptr));
            }
            entry.colour = entry.ramp[entry.ramp.size() / 2];
            entries.push_back(entry);
        }
    }
    for (size_t r = 0; r < rows.size() && !scale; ++r) {
        const Row &row = rows[r];
        TLegendEntry entry;
        entry.text = row.low == row.high ? ValueText(units_, static_cast<int32_t>(row.low), sep)
                                         : ValueNumberText(units_, Whole(static_cast<double>(row.low)), sep) + " to " +
                                               ValueText(units_, Whole(static_cast<double>(row.high)), sep);
        entry.colour = colourOf(row.shown, &entry.textured);
        entries.push_back(entry);
    }
    if (failed) {
        PainterFailed(painter);
        entries.clear();
        return false;
    }
    return true;
}
