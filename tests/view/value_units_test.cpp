// Values in their units and the legend's ranges on a main form made as the library makes it: the mapping
// read from the real registry as each call of the export reads it, then the information window, the value
// range dialog (its bad inputs too) and the colour legend's texts; the legend's ranges of one width.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cubrix.h"
#include "dialogs/bar_displayer.h"
#include "dialogs/colour_legend.h"
#include "dialogs/value_range.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"

using namespace harness;

namespace {

// The mapping's registry values for a test, each put back afterwards; none written is none there.
class ScopedUnits {
public:
    ScopedUnits() {
        for (const char *name : {CUBRIX_VALUE_SCALE_VALUE, CUBRIX_VALUE_OFFSET_VALUE, CUBRIX_VALUE_LOG10_VALUE,
                                 CUBRIX_VALUE_UNIT_VALUE, CUBRIX_COLOUR_MAP_VALUE, CUBRIX_COLOUR_LOG_VALUE}) {
            values_.emplace_back(new ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, name));
            values_.back()->Remove();
        }
    }
    // The conductivity encoding of the guides: 250 steps a decade from 0.0001 S/m on.
    void Conductivity() { Set("250", "-4", "1", "S/m"); }
    void Set(const char *scale, const char *offset, const char *log10, const char *unit) {
        const char *texts[] = {scale, offset, log10, unit};
        for (int i = 0; i < 4; ++i) {
            if (texts[i]) EXPECT_TRUE(values_[i]->SetString(texts[i]));
            else EXPECT_TRUE(values_[i]->Remove());
        }
    }
    ScopedRegistryValue &Log() { return *values_[5]; }

private:
    std::vector<std::unique_ptr<ScopedRegistryValue>> values_;
};

class ValueUnits : public LiveFormView {
protected:
    void SetUp() override {
        LiveFormView::SetUp();
        if (HasFatalFailure()) return;
        stored_.Remove();
    }
    // The legend's rows as they are once it has followed the scene.
    std::vector<std::string> LegendTexts() {
        form_->ColourLegend->Click();
        const TColourLegend *legend = form_->ColourLegendWindow;
        std::vector<std::string> texts;
        PumpUntil([&] { return !legend->Entries().empty(); }, 5000);
        Pump();
        for (const TLegendEntry &e : legend->Entries()) texts.push_back(e.text);
        return texts;
    }
    ScopedActivePainter stored_;
    ScopedUnits units_;
};

// "a to b": a and b, or false.
bool RangeEnds(const std::string &text, double &a, double &b) {
    char unit[32] = {};
    return std::sscanf(text.c_str(), "%lf to %lf%31s", &a, &b, unit) >= 2;
}

// 181 values from 740 to 920 in 12 rows of one width (16): the last row reaches past the largest value
// instead of being cut short ("916 to 920" before), and the texts stay the integers they were.
TEST_F(ValueUnits, LegendRangesOfTheBuiltInPainterAllHaveOneWidth) {
    std::vector<Bar> bars;
    for (int v = 740; v <= 920; ++v) bars.push_back({0, 0, 0, 1, 1, 1, static_cast<double>(v)});
    Import(form_, bars);
    form_->ReadValueSettings();
    const std::vector<std::string> texts = LegendTexts();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts.front(), "740 to 755");
    EXPECT_EQ(texts.back(), "916 to 931");
    for (size_t i = 0; i < texts.size(); ++i) {
        double a = 0, b = 0;
        ASSERT_TRUE(RangeEnds(texts[i], a, b)) << texts[i];
        EXPECT_EQ(b - a + 1, 16) << texts[i];
        if (i > 0) {
            double pa = 0, pb = 0;
            RangeEnds(texts[i - 1], pa, pb);
            EXPECT_EQ(a, pb + 1) << "rows follow each other: " << texts[i];
        }
    }
}

// The colour scale's rows are 12 of exactly one width over the scene's range, linear or in decades.
TEST_F(ValueUnits, ColourScaleLegendRowsAreExactlyEqualOnTheScale) {
    std::vector<Bar> bars;
    for (int v = 0; v <= 1200; v += 10) bars.push_back({0, 0, 0, 1, 1, 1, static_cast<double>(v)});
    Import(form_, bars);
    ShowForm();
    form_->ActivatePainter(PainterIndex(form_, CUBRIX_COLOUR_SCALE_NAME));
    form_->ReadValueSettings();
    std::vector<std::string> texts = LegendTexts();
    ASSERT_EQ(texts.size(), 12u);
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], std::to_string(100 * i) + " to " + std::to_string(100 * (i + 1)));

    // Logarithmic without units: from the smallest value that has a logarithm (10), equal in decades.
    ASSERT_TRUE(units_.Log().SetDword(1));
    form_->ReadValueSettings();
    form_->ColourLegendWindow->Hide();
    texts = LegendTexts();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts.front(), "10 to 14.9");
    EXPECT_EQ(texts.back(), "805.2 to 1200");

    // In S/m on the logarithmic scale: 0 to 1200 are 1E-4 to 10^0.8, twelve rows of 0.4 decades each.
    units_.Conductivity();
    form_->ReadValueSettings();
    form_->ColourLegendWindow->Hide();
    texts = LegendTexts();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts.front(), "0.0001 to 0.0002512 S/m");
    EXPECT_EQ(texts[10], "1 to 2.512 S/m");
    EXPECT_EQ(texts.back(), "2.512 to 6.31 S/m");
}

// With the mapping, the information window, the legend and the value range dialog speak physical values;
// without it they stay as they were (the bound in 15 digits, the bare integer).
TEST_F(ValueUnits, InformationWindowLegendAndValueRangeShowPhysicalValues) {
    // Values 0, 849, 1000, 1500: 0.0001, 0.25, 1 and 100 S/m.
    Import(form_, {{-750.24, 0, 0, 1, 1, 1, 849}, {2, 0, 0, 3, 1, 1, 0}, {4, 0, 0, 5, 1, 1, 1000},
                   {6, 0, 0, 7, 1, 1, 1500}});
    EX_PICKINFO info{-750.24f, 0, 0, 1, 1, 1, 849, 0};
    form_->ReadValueSettings();
    form_->BarDisplayer->ShowBar(&info);
    EXPECT_EQ(TextOf(form_->BarDisplayer->minXvalue), "-750.239990234375") << "the specified form without units";
    EXPECT_EQ(TextOf(form_->BarDisplayer->condvalue), "849");
    EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"0", "849", "1000", "1500"}));

    units_.Conductivity();
    form_->ReadValueSettings();
    EXPECT_EQ(TextOf(form_->BarDisplayer->minXvalue), "-750.24") << "the shown bar written again";
    EXPECT_EQ(TextOf(form_->BarDisplayer->maxXvalue), "1");
    EXPECT_EQ(TextOf(form_->BarDisplayer->condvalue), "0.25 S/m");
    form_->ColourLegendWindow->Hide();
    EXPECT_EQ(LegendTexts(), (std::vector<std::string>{"0.0001 S/m", "0.25 S/m", "1 S/m", "100 S/m"}));

    // A linear mapping without a unit: v / 4 - 10, 202.25 for 849, where 202.2 already leads back to 849.
    units_.Set("4", "-10", nullptr, nullptr);
    form_->ReadValueSettings();
    EXPECT_EQ(TextOf(form_->BarDisplayer->condvalue), "202.2");
    // A mapping that does not read is none.
    units_.Set("0", "-4", "1", "S/m");
    form_->ReadValueSettings();
    EXPECT_EQ(TextOf(form_->BarDisplayer->condvalue), "849");
    EXPECT_EQ(TextOf(form_->BarDisplayer->minXvalue), "-750.239990234375");
}

TEST_F(ValueUnits, ValueRangeDialogTakesPhysicalBoundsAndRefusesWhatHasNoLogarithm) {
    Import(form_, {{0, 0, 0, 1, 1, 1, 849}, {2, 0, 0, 3, 1, 1, 0}, {4, 0, 0, 5, 1, 1, 1000},
                   {6, 0, 0, 7, 1, 1, 1500}});
    units_.Conductivity();
    form_->ReadValueSettings();
    form_->ValueRange->Click();
    TValueRangeForm *dialog = form_->ValueRangeForm;
    Pump();
    EXPECT_EQ(TextOf(dialog->LowestEdit), "0.0001");
    EXPECT_EQ(TextOf(dialog->HighestEdit), "100");
    EXPECT_EQ(TextOf(dialog->ValueRangeBox), "Values to show (S/m)");
    Press(dialog->ValueFilterCheckBox);
    auto type = [&](const char *lowest, const char *highest) {
        SetWindowTextA(dialog->LowestEdit->Handle(), lowest);
        SetWindowTextA(dialog->HighestEdit->Handle(), highest);
        Press(dialog->ApplyRangeButton);
    };
    // The texts the windows show take their bars in: 0.25 is the step of 849.
    type("0.25", "1");
    const TExtendedCubrix &scene = *Scene(form_);
    ASSERT_TRUE(scene.ValueFilterOn());
    EXPECT_EQ(scene.ValueRangeLowest(), 849);
    EXPECT_EQ(scene.ValueRangeHighest(), 1000);
    EXPECT_TRUE(scene.Shows(0) && scene.Shows(2) && !scene.Shows(1) && !scene.Shows(3));

    const struct {
        const char *lowest, *highest, *reported;
    } cases[] = {
        {"-1", "1", "smallest value: '-1' is not above 0"},
        {"0.1", "0", "largest value: '0' is not above 0"},
        {"0.1", "lots", "largest value: 'lots' is not a valid floating point value"},
        {"1", "0.25", "smallest value (1) must not be greater than largest value (0.25)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reported);
        MsgBoxWatcher reports("Cubrix exception");
        type(c.lowest, c.highest);
        ASSERT_TRUE(reports.WaitForCount(1, 5000));
        EXPECT_EQ(reports.Texts(), std::vector<std::string>{c.reported});
        EXPECT_EQ(scene.ValueRangeLowest(), 849) << "the range in force stays";
        EXPECT_EQ(scene.ValueRangeHighest(), 1000);
    }
    // The range in force in the units of the next call, or empty fields without one.
    units_.Set("250", "-4", "1", "mS/m");
    form_->ReadValueSettings();
    EXPECT_EQ(TextOf(dialog->LowestEdit), "0.25");
    EXPECT_EQ(TextOf(dialog->HighestEdit), "1");
    EXPECT_EQ(TextOf(dialog->ValueRangeBox), "Values to show (mS/m)");
    units_.Set(nullptr, nullptr, nullptr, nullptr);
    form_->ReadValueSettings();
    EXPECT_EQ(TextOf(dialog->LowestEdit), "849");
    EXPECT_EQ(TextOf(dialog->ValueRangeBox), "Values to show");
}

}  // namespace
