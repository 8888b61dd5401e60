// The value range dialog on a main form made as the library makes it: its controls, the values it offers
// first, what Apply hands the scene, and the reports of bad input naming the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/value_range.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"

using namespace harness;

namespace {

class ValueRange : public LiveView {
protected:
    void SetUp() override {
        LiveView::SetUp();
        if (HasFatalFailure()) return;
        stored_.Remove();
        MakeForm();
        Import(form_, {{0, 0, 0, 1, 1, 1, 700}, {2, 0, 0, 3, 1, 1, -45}, {4, 0, 0, 5, 1, 1, 12}});
        form_->ValueRange->Click();
        dialog_ = form_->ValueRangeForm;
        ASSERT_NE(dialog_, nullptr);
        Pump();
    }

    void Type(const char *lowest, const char *highest) {
        SetWindowTextA(dialog_->LowestEdit->Handle(), lowest);
        SetWindowTextA(dialog_->HighestEdit->Handle(), highest);
    }
    void TickBox() {
        // A click toggles the box, so it is pressed only when unticked; otherwise a second call
        // would switch the range off.
        if (!dialog_->ValueFilterCheckBox->Checked()) Press(dialog_->ValueFilterCheckBox);
        ASSERT_TRUE(dialog_->ValueRangeBox->Enabled());
    }
    void Apply() { Press(dialog_->ApplyRangeButton); }
    const TExtendedCubrix &SceneOf() const { return *Scene(form_); }

    TValueRangeForm *dialog_ = nullptr;
    ScopedActivePainter stored_;
};

TEST_F(ValueRange, ShowsItsControlsOffWithTheScenesSmallestAndLargestValue) {
    EXPECT_TRUE(IsWindowVisible(dialog_->Handle()));
    EXPECT_EQ(TextOf(dialog_), "Value range");
    EXPECT_EQ(TextOf(dialog_->ValueFilterCheckBox), "Show only values in a range");
    EXPECT_EQ(TextOf(dialog_->ApplyRangeButton), "Apply Range");
    EXPECT_EQ(TextOf(dialog_->LowestLabel), "smallest value");
    EXPECT_EQ(TextOf(dialog_->HighestLabel), "largest value");
    EXPECT_FALSE(dialog_->ValueFilterCheckBox->Checked());
    // IsWindowEnabled looks at the window's own state, so disabling the group box alone would not
    // pass: the labels and edits must be disabled themselves.
    for (formlib::TWinControl *c : std::vector<formlib::TWinControl *>{
             dialog_->ValueRangeBox, dialog_->LowestLabel, dialog_->LowestEdit, dialog_->HighestLabel,
             dialog_->HighestEdit})
        EXPECT_FALSE(IsWindowEnabled(c->Handle())) << c->Name();
    EXPECT_EQ(TextOf(dialog_->LowestEdit), "-45");
    EXPECT_EQ(TextOf(dialog_->HighestEdit), "700");
    EXPECT_FALSE(SceneOf().ValueFilterOn());

    // Texts of the user's own are kept at the next showing, also after other bars came.
    Type("1", "2");
    // The test goes on using dialog_ after this, so closing must leave the dialog object alive.
    SendMessageA(dialog_->Handle(), WM_CLOSE, 0, 0);
    Pump();
    // Refilling from this scene would put 5 into both edits.
    Import(form_, {{0, 0, 0, 1, 1, 1, 5}});
    form_->ValueRange->Click();
    Pump();
    EXPECT_TRUE(IsWindowVisible(dialog_->Handle()));
    EXPECT_EQ(TextOf(dialog_->LowestEdit), "1");
    EXPECT_EQ(TextOf(dialog_->HighestEdit), "2");
}

TEST_F(ValueRange, ApplySetsTheRangeWhileTickedAndSwitchesItOffOtherwise) {
    MsgBoxWatcher reports;
    TickBox();
    const struct {
        const char *lowest, *highest;
        double wantLowest, wantHighest;
    } cases[] = {{"-45", "12", -45, 12}, {" 7 ", "7", 7, 7}, {"0.5", "1e3", 0.5, 1000}, {"-1e300", "1e300", -1e300, 1e300}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lowest);
        Type(c.lowest, c.highest);
        Apply();
        EXPECT_TRUE(SceneOf().ValueFilterOn());
        EXPECT_EQ(SceneOf().ValueRangeLowest(), c.wantLowest);
        EXPECT_EQ(SceneOf().ValueRangeHighest(), c.wantHighest);
    }
    Press(dialog_->ValueFilterCheckBox);
    EXPECT_TRUE(SceneOf().ValueFilterOn()) << "only Apply changes the filter";
    Type("not", "numbers");
    Apply();
    EXPECT_FALSE(SceneOf().ValueFilterOn());
    EXPECT_TRUE(reports.Texts().empty());
}

// Reported in the library's box, captioned as the user's guide says; a field of any length or content is
// quoted by its first 40 bytes, printable, as the host's CSV reader quotes a bad field.
TEST_F(ValueRange, BadInputIsReportedByItsFieldAndTheFilterInForceStays) {
    const std::string digits(5000, '7'), nines(300, '9');
    const std::string forty(40, '7'), fortyNines(40, '9');
    const struct {
        std::string lowest, highest, reported;
    } cases[] = {
        {"", "", "smallest value: '' is not a valid floating point value"},
        {"1", "ten", "largest value: 'ten' is not a valid floating point value"},
        {"1,5", "x", "smallest value: '1,5' is not a valid floating point value"},
        {"20", "10", "smallest value (20) must not be greater than largest value (10)"},
        // Beyond the double range: no number, and only its start is quoted.
        {digits, "1", "smallest value: '" + forty + "...' is not a valid floating point value"},
        {"1", "x" + digits, "largest value: 'x" + forty.substr(1) + "...' is not a valid floating point value"},
        {"1", "2\x01\t3\\", "largest value: '2\\x01\\x093\\\\' is not a valid floating point value"},
        {"1", "\xe9\x7f", "largest value: '\\xe9\\x7f' is not a valid floating point value"},
        // A number of 300 digits is a number: the order report quotes the start of both texts.
        {nines, "1" + nines.substr(1), "smallest value (" + fortyNines + "...) must not be greater than largest value (1" +
                                      fortyNines.substr(1) + "...)"},
    };
    TickBox();
    Type("0", "100");
    Apply();
    ASSERT_TRUE(SceneOf().ValueFilterOn());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reported);
        MsgBoxWatcher reports("Cubrix exception");
        Type(c.lowest.c_str(), c.highest.c_str());
        Apply();
        ASSERT_TRUE(reports.WaitForCount(1, 5000));
        EXPECT_EQ(reports.Texts(), std::vector<std::string>{c.reported});
        EXPECT_TRUE(SceneOf().ValueFilterOn());
        EXPECT_EQ(SceneOf().ValueRangeLowest(), 0);
        EXPECT_EQ(SceneOf().ValueRangeHighest(), 100);
        EXPECT_EQ(TextOf(dialog_->LowestEdit), c.lowest);
        EXPECT_EQ(TextOf(dialog_->HighestEdit), c.highest);
    }
}

}  // namespace
