// The main form's colour legend: which values the shown bars have, and the colour the active painter gives a
// bar of each value, as its front face shows it on the screen.
#include <algorithm>
#include <cstdio>

#include "dialogs/colour_legend.h"
#include "painters/painter_calls.h"
#include "runtime/message.h"
#include "view/d3d_init.h"
#include "view/face_lighting.h"
#include "view/main_form.h"

namespace {

// Up to this many distinct values each get a row; more are shown as this many ranges of equal width.
constexpr size_t kMostRows = 12;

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
    // Placed once it has the size of its rows.
    if (ColourLegendWindow) ColourLegendWindow->ShowLegend([this] { PlaceBeside(ColourLegendWindow); });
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
