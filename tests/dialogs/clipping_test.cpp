// The clipping dialog on a main form made as the library makes it: switching the settings, what Apply hands
// the scene builder, the conversion errors it reports, and the bars on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/clipping.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"

namespace {

using namespace harness;
using Box = TExtendedCubrix;

// The six texts in the order of the dialog's reading: min X, min Y, min Z, max X, max Y, max Z.
struct Texts {
    const char *minX, *minY, *minZ, *maxX, *maxY, *maxZ;
};

class Clipping : public LiveView {
protected:
    void SetUp() override {
        LiveView::SetUp();
        if (HasFatalFailure()) return;
        stored_.Remove();  // the default painter, whatever an earlier run left
        MakeForm();
        form_->ClipBar->Click();
        dialog_ = form_->ClipForm;
        ASSERT_NE(dialog_, nullptr);
        Pump();
    }

    void Type(const Texts &t) {
        const std::pair<formlib::TEdit *, const char *> edits[] = {
            {dialog_->minXedit, t.minX}, {dialog_->minYedit, t.minY}, {dialog_->minZedit, t.minZ},
            {dialog_->maxXedit, t.maxX}, {dialog_->maxYedit, t.maxY}, {dialog_->maxZedit, t.maxZ}};
        for (const auto &e : edits) SetWindowTextA(e.first->Handle(), e.second);
    }
    std::vector<std::string> Typed() {
        return {TextOf(dialog_->minXedit), TextOf(dialog_->minYedit), TextOf(dialog_->minZedit),
                TextOf(dialog_->maxXedit), TextOf(dialog_->maxYedit), TextOf(dialog_->maxZedit)};
    }
    // The settings switched on with the check box, as a user does.
    void TickBox() {
        if (!dialog_->BarClippingCheckBox->Checked()) Press(dialog_->BarClippingCheckBox);
        ASSERT_TRUE(dialog_->ClippingSettingsBox->Enabled());
    }
    void Apply() { Press(dialog_->Button1); }

    std::vector<formlib::TWinControl *> Inside() const {
        return {dialog_->Label1, dialog_->minXedit, dialog_->Label2, dialog_->maxXedit,
                dialog_->Label3, dialog_->minYedit, dialog_->Label4, dialog_->maxYedit,
                dialog_->Label5, dialog_->minZedit, dialog_->Label6, dialog_->maxZedit};
    }
    const TExtendedCubrix &Scene() const { return *harness::Scene(form_); }
    std::vector<float> ClipBox() const { return std::vector<float>(Scene().clipBox, Scene().clipBox + 6); }

    TClipForm *dialog_ = nullptr;
    ScopedActivePainter stored_;  // the form's start-up reads it
};

TEST_F(Clipping, DialogShowsItsDesignedControls) {
    EXPECT_TRUE(IsWindowVisible(dialog_->Handle()));
    EXPECT_EQ(TextOf(dialog_), "Clipping");
    EXPECT_EQ(TextOf(dialog_->BarClippingCheckBox), "Bar clipping");
    EXPECT_EQ(TextOf(dialog_->ClippingSettingsBox), "Clipping settings");
    EXPECT_EQ(TextOf(dialog_->Button1), "Apply Clipping");
    EXPECT_EQ((std::vector<std::string>{TextOf(dialog_->Label1), TextOf(dialog_->Label2), TextOf(dialog_->Label3),
                                        TextOf(dialog_->Label4), TextOf(dialog_->Label5), TextOf(dialog_->Label6)}),
              (std::vector<std::string>{"min X", "max X", "min Y", "max Y", "min Z", "max Z"}));
    EXPECT_FALSE(dialog_->BarClippingCheckBox->Checked());
    EXPECT_FALSE(IsWindowEnabled(dialog_->ClippingSettingsBox->Handle()));
    for (formlib::TWinControl *c : Inside()) EXPECT_FALSE(IsWindowEnabled(c->Handle())) << c->Name();
    EXPECT_TRUE(IsWindowEnabled(dialog_->Button1->Handle()));
    EXPECT_EQ(Typed(), std::vector<std::string>(6, ""));
}

// Where a control lies in the picture of the dialog's client area.
RECT RectInDialog(HWND dialog, formlib::TWinControl *control) {
    RECT r;
    GetWindowRect(control->Handle(), &r);
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

bool Contains(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The group box, off and on: its inside between the controls and the space behind each label show the dialog's
// face colour, and each label's text stands out from it.
TEST_F(Clipping, GroupBoxAndItsLabelsShowTheFaceColourAndReadableText) {
    const COLORREF faceRef = GetSysColor(COLOR_BTNFACE);
    const harness::Colour face{GetRValue(faceRef), GetGValue(faceRef), GetBValue(faceRef)};
    // Disabled labels show the system's light grey text: ink is anything clearly off the face colour.
    const auto onFace = [&](const harness::Colour &c) { return harness::ColourNear(c, face, 16); };
    const auto inked = [&](const harness::Colour &c) { return !harness::ColourNear(c, face, 40); };
    HWND dialog = dialog_->Handle();
    formlib::TLabel *labels[] = {dialog_->Label1, dialog_->Label2, dialog_->Label3,
                                 dialog_->Label4, dialog_->Label5, dialog_->Label6};
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "settings on" : "settings off");
        if (on) TickBox();
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The inside: the group box less its frame and caption, less its controls.
        RECT box = RectInDialog(dialog, dialog_->ClippingSettingsBox);
        InflateRect(&box, -8, -8);
        box.top += 12;
        std::vector<RECT> controls;
        for (formlib::TWinControl *c : Inside()) controls.push_back(RectInDialog(dialog, c));
        int between = 0, betweenOnFace = 0;
        ClientPicture p;
        const auto measure = [&] {
            p = Grab(dialog);
            between = betweenOnFace = 0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    if (std::any_of(controls.begin(), controls.end(), [&](const RECT &r) { return Contains(r, x, y); }))
                        continue;
                    ++between;
                    if (onFace(p.At(x, y))) ++betweenOnFace;
                }
            return between > 0 && betweenOnFace * 100 >= between * 98;
        };
        const bool settled = PumpUntil(measure, 5000);
        EXPECT_TRUE(settled) << betweenOnFace << " of " << between << " pixels inside the group box near the face colour "
                             << face.r << "," << face.g << "," << face.b << "; at its centre "
                             << p.At((box.left + box.right) / 2, (box.top + box.bottom) / 2).r << ","
                             << p.At((box.left + box.right) / 2, (box.top + box.bottom) / 2).g << ","
                             << p.At((box.left + box.right) / 2, (box.top + box.bottom) / 2).b;
        for (formlib::TLabel *label : labels) {
            const RECT r = RectInDialog(dialog, label);
            const int area = harness::Area(r), background = p.Count(r, onFace), ink = p.Count(r, inked);
            EXPECT_GE(background * 10, area * 6) << label->Name() << ": " << background << " of " << area
                                                 << " pixels behind the text on the face colour";
            EXPECT_GE(ink, 15) << label->Name() << ": its text hardly stands out from the face colour";
        }
    }
}

TEST_F(Clipping, CheckBoxSwitchesTheGroupWithItsLabelsAndEditsAndClipsNothing) {
    form_->Scene()->SetClipping(-1, -1, -1, 1, 1, 1);
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "ticked" : "cleared");
        Press(dialog_->BarClippingCheckBox);
        EXPECT_EQ(dialog_->BarClippingCheckBox->Checked(), on);
        EXPECT_EQ(IsWindowEnabled(dialog_->ClippingSettingsBox->Handle()) != FALSE, on);
        for (formlib::TWinControl *c : Inside()) EXPECT_EQ(IsWindowEnabled(c->Handle()) != FALSE, on) << c->Name();
        EXPECT_EQ(Scene().clipping, 1) << "only Apply changes the clipping";
        EXPECT_EQ(ClipBox(), (std::vector<float>{-1, 1, -1, 1, -1, 1}));
    }
}

TEST_F(Clipping, ApplyWithTheBoxClearedResetsWhateverTheEditsHold) {
    MsgBoxWatcher reports;
    Apply();
    EXPECT_EQ(Scene().clipping, 0) << "also when nothing was clipped";
    form_->Scene()->SetClipping(-1, -1, -1, 1, 1, 1);
    Type({"not", "a", "", "number", "1", "2"});
    Apply();
    EXPECT_EQ(Scene().clipping, 0);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(Clipping, ApplyHandsTheSixBoundsAsSinglesInTheirOrder) {
    struct Case {
        Texts typed;
        std::vector<float> perAxis;  // min X, max X, min Y, max Y, min Z, max Z
    };
    const Case cases[] = {
        {{"-1.5", "-0.1", "-3e0", "2.25", "0.1", "4"}, {-1.5f, 2.25f, -0.1f, 0.1f, -3.0f, 4.0f}},
        {{" 1 ", "+2", "3.", "1.0000001", "2.5E1", "3.25"}, {1.0f, 1.0000001f, 2.0f, 25.0f, 3.0f, 3.25f}},
        {{"-1e300", "0", "0", "1", "1", "1e300"}, {-INFINITY, 1.0f, 0.0f, 1.0f, 0.0f, INFINITY}},
    };
    MsgBoxWatcher reports;
    TickBox();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.minX);
        form_->Scene()->ResetClipping();
        Type(c.typed);
        Apply();
        EXPECT_EQ(Scene().clipping, 1);
        EXPECT_EQ(ClipBox(), c.perAxis);
    }
    EXPECT_TRUE(reports.Texts().empty());
}

// A text that is no number (the first in reading order) is reported by its field, a box the scene would
// refuse by its first empty axis; either way nothing is applied and the texts stay.
TEST_F(Clipping, BadInputIsReportedByItsFieldAndNothingIsApplied) {
    struct Case {
        Texts typed;
        const char *reported;
    };
    const Case cases[] = {
        {{"", "", "", "", "", ""}, "min X: '' is not a valid floating point value"},
        {{"-1", "-1", "-1", "1", "1", "1e"}, "max Z: '1e' is not a valid floating point value"},
        {{"-1", "abc", "-1", "x", "1", "1"}, "min Y: 'abc' is not a valid floating point value"},
        // min Z is read before max X, although max X comes first in the tab order.
        {{"-1", "-1", "z", "y", "1", "1"}, "min Z: 'z' is not a valid floating point value"},
        {{"-1", "-1", "-1", "1", "1,5", "1"}, "max Y: '1,5' is not a valid floating point value"},
        {{"5", "-2", "-2", "1", "2", "2"}, "min X (5) must be less than max X (1)"},
        {{"-2", "3", "-2", "2", "3", "2"}, "min Y (3) must be less than max Y (3)"},
        // Equal once rounded to single precision, as the scene compares them.
        {{"-2", "-2", "1.00000001", "2", "2", "1"}, "min Z (1.00000001) must be less than max Z (1)"},
        {{"9", "9", "9", "1", "1", "1"}, "min X (9) must be less than max X (1)"},
    };
    form_->Scene()->SetClipping(-9, -9, -9, 9, 9, 9);
    TickBox();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reported);
        MsgBoxWatcher reports;
        Type(c.typed);
        Apply();
        ASSERT_TRUE(reports.WaitForCount(1, 5000));
        EXPECT_EQ(reports.Texts(), std::vector<std::string>{c.reported});
        EXPECT_EQ(Scene().clipping, 1);
        EXPECT_EQ(ClipBox(), (std::vector<float>{-9, 9, -9, 9, -9, 9})) << "the clipping in force stays";
        EXPECT_EQ(Typed(), (std::vector<std::string>{c.typed.minX, c.typed.minY, c.typed.minZ, c.typed.maxX,
                                                     c.typed.maxY, c.typed.maxZ}));
    }
}

TEST_F(Clipping, BarsOutsideTheBoxLeaveThePictureAndComeBackOnReset) {
    Import(form_, {{-3.5, -1, -1, -1.5, 1, 1, 0}, {1.5, -1, -1, 3.5, 1, 1, 0}});
    ShowForm();
    ClientPicture p;
    ASSERT_TRUE(WaitForPicture([](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); }, &p))
        << "both bars before";

    TickBox();
    Type({"-5", "-5", "-5", "0", "5", "5"});
    Apply();
    EXPECT_TRUE(WaitForPicture([](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && Dark(p, RightProbe(p)); }, &p))
        << "the right bar lies outside the box";

    Press(dialog_->BarClippingCheckBox);
    Pump();
    EXPECT_TRUE(WaitForPicture([](const ClientPicture &p) { return Dark(p, RightProbe(p)); }, &p))
        << "clearing the box alone changes nothing";
    Apply();
    EXPECT_TRUE(WaitForPicture([](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); }, &p))
        << "both bars after the reset";
}

TEST_F(Clipping, ClosedDialogKeepsItsTextsAndSwitchForTheNextShowing) {
    TickBox();
    Type({"-1", "-2", "-3", "1", "2", "3"});
    SendMessageA(dialog_->Handle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindowVisible(dialog_->Handle()));
    form_->ClipBar->Click();
    Pump();
    EXPECT_TRUE(IsWindowVisible(dialog_->Handle()));
    EXPECT_EQ(form_->ClipForm, dialog_);
    EXPECT_TRUE(dialog_->BarClippingCheckBox->Checked());
    EXPECT_TRUE(IsWindowEnabled(dialog_->minXedit->Handle()));
    EXPECT_EQ(Typed(), (std::vector<std::string>{"-1", "-2", "-3", "1", "2", "3"}));
    // A second command while it is shown keeps the one window shown.
    form_->ClipBar->Click();
    Pump();
    EXPECT_TRUE(IsWindowVisible(dialog_->Handle()));
}

}  // namespace
