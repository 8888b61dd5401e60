// The value range dialog on a main form made as the library makes it: its controls, the values it offers
// first, what Apply hands the scene, and the reports of bad input naming the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/value_range.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"

using namespace harness;

namespace {

// The fixture imports three bars into a main form, opens the dialog through the form's own
// ValueRange item and keeps a pointer to it, so a test starts with the dialog already showing. The
// tests then drive it by window messages, typing into the edits, ticking the box and pressing
// Apply, and read the result from the form's scene. Typing and ticking alone leave the scene as it
// was, and the typed texts count only if the box is ticked when Apply is pressed.
void Press(formlib::TWinControl *button) { SendMessageA(button->Handle(), BM_CLICK, 0, 0); }

std::string TextOf(formlib::TWinControl *control) {
    char text[256] = {};
    GetWindowTextA(control->Handle(), text, sizeof text);
    return text;
}

class ValueRange : public LiveView {
protected:
    void SetUp() override {
        LiveView::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is asked for
        // here before a form is made.
        if (HasFatalFailure()) return;
        stored_.Remove();
        MakeForm();
        // The last number of a row is the bar's value. The extremes -45 and 700 stand in the
        // second and first row, so taking the first and last row would give 700 and 12 and fail.
        Import(form_, {{0, 0, 0, 1, 1, 1, 700}, {2, 0, 0, 3, 1, 1, -45}, {4, 0, 0, 5, 1, 1, 12}});
        form_->ValueRange->Click();
        dialog_ = ValueRangeForm;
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
    MsgBoxWatcher reports(formlib::ApplicationTitle());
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
    // With the box unticked these texts must not be parsed: Apply switches the filter off and no
    // report appears.
    Type("not", "numbers");
    Apply();
    EXPECT_FALSE(SceneOf().ValueFilterOn());
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(ValueRange, BadInputIsReportedByItsFieldAndTheFilterInForceStays) {
    const struct {
        const char *lowest, *highest, *reported;
    } cases[] = {
        {"", "", "smallest value: '' is not a valid floating point value"},
        {"1", "ten", "largest value: 'ten' is not a valid floating point value"},
        {"1,5", "x", "smallest value: '1,5' is not a valid floating point value"},
        {"20", "10", "smallest value (20) must not be greater than largest value (10)"},
    };
    TickBox();
    // These bounds differ from every number in the cases, so storing half of a bad pair shows: "1"
    // with "ten" must leave the lowest at 0, not 1.
    Type("0", "100");
    Apply();
    ASSERT_TRUE(SceneOf().ValueFilterOn());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reported);
        // A new watcher for each case keeps one case's report from counting for the next.
        MsgBoxWatcher reports(formlib::ApplicationTitle());
        Type(c.lowest, c.highest);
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
