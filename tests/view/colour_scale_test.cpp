// The colour scale painter on the real device, in each drawing order and with the opacity that follows the
// value: over three value ranges (the scene's own, then two of the value range dialog), each bar's front face
// on the screen has the colour map's colour for its place on the range (times its opacity where that is
// chosen), and the legend's swatch shows that colour (at full strength) at that place of its row, as the
// legend window draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cubrix.h"
#include "dialogs/colour_legend.h"
#include "dialogs/value_range.h"
#include "painters/colour_scale_painter.h"
#include "tests/harness/colour.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/live_view.h"
#include "tests/harness/registry_values.h"

using namespace harness;

namespace {

Colour FromRef(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

struct Choice {
    TDrawingOrder order;
    bool opacity;  // ColourScaleOpacity = 1
    const char *name;
};

class ColourScale : public LiveFormView, public ::testing::WithParamInterface<Choice> {
protected:
    void SetUp() override {
        LiveFormView::SetUp();
        if (HasFatalFailure()) return;
        stored_.Remove();
    }
    ScopedActivePainter stored_;
    ScopedContinuousDrawing continuous_;
    ScopedValueSettings settings_;
};

struct Shown {
    float x;      // the bar's centre across
    int value;
};
const Shown kBars[] = {{-3, 0}, {-1, 250}, {1, 500}, {3, 1000}};

TEST_P(ColourScale, BarsAndLegendSwatchesFollowTheRangeOverThreeRanges) {
    // Four bars in a row, their front faces at z = -1; more values in bars without extent, which draw
    // nothing but make the legend show ranges.
    std::vector<Bar> bars;
    for (const Shown &s : kBars) bars.push_back({s.x - 0.6, -0.6, -1, s.x + 0.6, 0.6, 0.2, double(s.value)});
    for (int v = 50; v < 1000; v += 100) bars.push_back({0, 0, 5, 0, 0, 5, double(v)});
    Import(form_, bars);
    if (GetParam().opacity) ASSERT_TRUE(settings_.Opacity().SetDword(1));
    form_->ReadValueSettings();
    ShowForm();
    const int index = PainterIndex(form_, CUBRIX_COLOUR_SCALE_NAME);
    ASSERT_GT(index, 0);
    form_->ActivatePainter(index);
    // The opaque order does not blend: a face shows its lit colour itself.
    form_->SetDrawingOrder(GetParam().order);
    const bool byOpacity = GetParam().opacity && GetParam().order != TDrawingOrder::Opaque;
    form_->ColourLegend->Click();
    form_->ValueRange->Click();
    TValueRangeForm *dialog = form_->ValueRangeForm;
    Pump();
    // Both open beside the view, clear of it and of each other, where the screen shows them whole: the legend's
    // pixels are read from the screen.
    RECT legendBox{}, dialogBox{}, viewBox{}, overlap{};
    GetWindowRect(form_->ColourLegendWindow->Handle(), &legendBox);
    GetWindowRect(dialog->Handle(), &dialogBox);
    GetWindowRect(form_->Handle(), &viewBox);
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    auto text = [](const RECT &r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    ASSERT_FALSE(IntersectRect(&overlap, &legendBox, &dialogBox))
        << "legend " << text(legendBox) << ", dialog " << text(dialogBox);
    ASSERT_FALSE(IntersectRect(&overlap, &legendBox, &viewBox))
        << "legend " << text(legendBox) << ", view " << text(viewBox);
    ASSERT_TRUE(UnionRect(&overlap, &legendBox, &screen) && EqualRect(&overlap, &screen))
        << "legend " << text(legendBox) << " on the screen " << text(screen);

    const struct {
        const char *lowest, *highest;  // the dialog's range, none for the scene's own
        double low, high;
    } ranges[] = {{nullptr, nullptr, 0, 1000}, {"0", "500", 0, 500}, {"250", "4000", 250, 4000}};
    std::vector<Colour> previous;
    for (const auto &r : ranges) {
        SCOPED_TRACE(std::to_string(r.low) + " to " + std::to_string(r.high));
        if (r.lowest) {
            if (!dialog->ValueFilterCheckBox->Checked()) Press(dialog->ValueFilterCheckBox);
            SetWindowTextA(dialog->LowestEdit->Handle(), r.lowest);
            SetWindowTextA(dialog->HighestEdit->Handle(), r.highest);
            Press(dialog->ApplyRangeButton);
        }
        // What each bar is to show: the map's colour at its place, or nothing where the filter hides it.
        std::vector<Colour> want, full;  // on the screen, and at full strength
        std::vector<double> at;
        for (const Shown &s : kBars) {
            const double t = (s.value - r.low) / (r.high - r.low);
            uint8_t rgb[3];
            ColourMapAt(TColourMap::Sequential, t, rgb);
            const bool hidden = s.value < r.low || s.value > r.high;
            const double a = byOpacity ? ColourOpacityAt(TColourMap::Sequential, t) : 1.0;
            auto shown = [a](uint8_t c) { return static_cast<int>(std::lround(c * a)); };
            want.push_back(hidden ? Colour{0, 0, 0} : Colour{shown(rgb[0]), shown(rgb[1]), shown(rgb[2])});
            full.push_back(Colour{rgb[0], rgb[1], rgb[2]});
            at.push_back(hidden ? -1 : t);
        }
        ClientPicture view;
        const bool drawn = WaitForPicture([&](const ClientPicture &p) {
            for (size_t i = 0; i < want.size(); ++i)
                if (!ColourNear(FrontFace(p, kBars[i].x), want[i], 6)) return false;
            return true;
        }, &view, 10000);
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(drawn) << "bar of value " << kBars[i].value << ": " << Text(FrontFace(view, kBars[i].x))
                               << ", the map gives " << Text(want[i]);

        // The legend: twelve rows of the range, each swatch the colours from its low end to its high end; each
        // bar's colour where its value falls, on the screen as in the entries.
        TColourLegend *legend = form_->ColourLegendWindow;
        ASSERT_TRUE(PumpUntil([&] {
            return legend->Entries().size() == 12 && !legend->Entries()[0].ramp.empty() &&
                   ColourNear(FromRef(legend->Entries()[0].ramp[0]), full[r.low == 250 ? 1 : 0], 10);
        }, 5000)) << "the legend follows the range";
        // A copy: the pumps below let the legend rebuild its entries under a reference.
        const std::vector<TLegendEntry> rows = legend->Entries();
        ASSERT_EQ(rows.size(), 12u);
        for (const TLegendEntry &e : rows) ASSERT_EQ(e.ramp.size(), static_cast<size_t>(TColourLegend::kSwatch));
        auto swatchPixel = [](const ClientPicture &p, size_t row, int column) {
            return p.At(TColourLegend::kMargin + column,
                        TColourLegend::RowTop(row) + TColourLegend::kSwatchInset + TColourLegend::kSwatch / 2);
        };
        // Painted once the window has served its paint message.
        ClientPicture drawnLegend;
        EXPECT_TRUE(PumpUntil([&] {
            drawnLegend = Grab(legend->Handle());
            return ColourNear(swatchPixel(drawnLegend, 11, TColourLegend::kSwatch - 1), FromRef(rows[11].ramp.back()), 2);
        }, 5000)) << "the legend painted";
        for (size_t i = 0; i < want.size(); ++i) {
            if (at[i] < 0) continue;
            const size_t row = std::min<size_t>(11, static_cast<size_t>(at[i] * 12));
            const int column = std::min(TColourLegend::kSwatch - 1,
                                        static_cast<int>((at[i] * 12 - row) * TColourLegend::kSwatch));
            const Colour swatch = FromRef(rows[row].ramp[static_cast<size_t>(column)]);
            // By opacity the swatch is the colour at full strength, a thick body's; a lone bar shows it faded.
            const double a = byOpacity ? ColourOpacityAt(TColourMap::Sequential, at[i]) : 1.0;
            const Colour faded{static_cast<int>(std::lround(swatch.r * a)), static_cast<int>(std::lround(swatch.g * a)),
                               static_cast<int>(std::lround(swatch.b * a))};
            EXPECT_TRUE(ColourNear(faded, FrontFace(view, kBars[i].x), 10))
                << "value " << kBars[i].value << ": row " << row << " column " << column << " " << Text(swatch)
                << ", the bar " << Text(FrontFace(view, kBars[i].x));
            const Colour pixel = swatchPixel(drawnLegend, row, column);
            EXPECT_TRUE(ColourNear(pixel, swatch, 2)) << "drawn " << Text(pixel) << ", entry " << Text(swatch);
        }
        for (const TLegendEntry &e : rows)
            EXPECT_FALSE(ColourNear(FromRef(e.ramp.front()), FromRef(e.ramp.back()), 2))
                << e.text << ": its swatch runs from its low end's colour to its high end's";
        // The same bars change colour with the range.
        std::vector<Colour> faces;
        for (const Shown &s : kBars) faces.push_back(FrontFace(view, s.x));
        if (!previous.empty()) {
            EXPECT_FALSE(ColourNear(faces[1], previous[1], 6)) << "value 250 coloured anew";
        }
        previous = faces;
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ColourScale,
                         ::testing::Values(Choice{TDrawingOrder::AsListed, false, "AsListed"},
                                           Choice{TDrawingOrder::FarToNear, false, "FarToNear"},
                                           Choice{TDrawingOrder::Opaque, false, "Opaque"},
                                           Choice{TDrawingOrder::FarToNear, true, "FarToNearByOpacity"},
                                           Choice{TDrawingOrder::Opaque, true, "OpaqueWithOpacityChosen"}),
                         [](const ::testing::TestParamInfo<Choice> &info) { return std::string(info.param.name); });

}  // namespace
