// Painter selection on a main form made as the library makes it: the start-up choice from the stored name,
// the dialog's list and selection, and what OK and Cancel do to the device, the picture and the registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cubrix.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"
#include "runtime/folders.h"
#include "painters/painter_select.h"

namespace {

using namespace harness;

// Spelled exactly as the painters report them, since the stored name is matched with regard to
// case. Two painters share kTwinName, so that name alone does not tell which one is meant.
const char kDefaultName[] = "Default bar painter";
const char kScaleName[] = "Blue-white-red scale";
const char kTwinName[] = "Twin painter";

// What the dialog's windows show while it is open.
struct DialogView {
    std::string painterName;
    std::vector<std::string> items;
    // LB_GETCURSEL answers -1 when nothing is selected, so -2 marks a view that was never read.
    int selected = -2;
    bool shown = false;
};

// Asks the windows themselves rather than the form's fields, so the result is what a user would
// see.
DialogView Read(TPainterSelectForm *dialog) {
    DialogView v;
    v.shown = IsWindowVisible(dialog->Handle()) != FALSE;
    char text[256] = {};
    GetWindowTextA(dialog->PainterName->Handle(), text, sizeof text);
    v.painterName = text;
    HWND list = dialog->PaintersList->Handle();
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT is given no buffer size, so painter names in these tests must stay below 256
        // characters.
        char item[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
        v.items.push_back(item);
    }
    v.selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    return v;
}

// The close box goes in as WM_CLOSE and not as a button press, so it is a way out of its own
// beside Cancel.
enum class Close { OkButton, CancelButton, CloseBox };

class PainterSelect : public LiveView {
protected:
    // Opens the dialog through the menu command; while it is open, reads it, selects index (unless -1)
    // and closes it the given way.
    DialogView RunDialog(int index, Close how) {
        DialogView seen;
        TPainterSelectForm *dialog = form_->PainterSelectForm;
        // Set up before the click, because the click returns only after the dialog has closed. The
        // action runs within that click, so it can fill seen by reference.
        WhenModal([&seen, dialog, index, how] {
            // Read before the selection is changed, so the returned view shows the state the
            // dialog opened in.
            seen = Read(dialog);
            // LB_SETCURSEL sends the parent no selection-change notice, so OK has to take the
            // choice from the list itself.
            if (index >= 0) SendMessageA(dialog->PaintersList->Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            switch (how) {
            case Close::OkButton: Press(dialog->OKButton); break;
            case Close::CancelButton: Press(dialog->CancelButton); break;
            case Close::CloseBox: SendMessageA(dialog->Handle(), WM_CLOSE, 0, 0); break;
            }
        });
        form_->PaintBar->Click();
        return seen;
    }

    // A name's position in the result is its painter's index, which is also its expected row in
    // the dialog's list.
    std::vector<std::string> PainterNames() const {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < form_->PainterSet().PainterCount(); ++i)
            names.push_back(form_->PainterSet().Painter(i)->GetName());
        return names;
    }

    // Two bars of value 0, left and right of the centre.
    void ShowBars() {
        // The first six numbers are two opposite corners and the last is the value: the left bar
        // spans x from -3.5 to -1.5 and the right one from 1.5 to 3.5, which leaves the centre
        // free between the two probes.
        Import(form_, {{-3.5, -1, -1, -1.5, 1, 1, 0}, {1.5, -1, -1, 3.5, 1, 1, 0}});
        ShowForm();
    }

    bool BarsIn(char channel, ClientPicture *last) {
        // Both probes must show the channel in one and the same picture, so a frame with only one
        // bar recoloured does not pass.
        return WaitForPicture(
            [channel](const ClientPicture &p) {
                return MostlyDominant(p, LeftProbe(p), channel) && MostlyDominant(p, RightProbe(p), channel);
            },
            last);
    }

    // The form reads the stored name while it is made, so a test sets or removes the value before
    // MakeForm. A change after that shows only what the dialog writes.
    ScopedActivePainter stored_;
};

// The dialog on its own, with no view behind it: it shows the names it was given and the index it is told.
TEST(PainterSelectAlone, ShowsTheGivenNamesListedOnceAndTheActiveIndexAtEveryShowing) {
    // The dialog has no owner to free it, so the smart pointer does. The empty third name is a
    // real entry and must still take a row in the list.
    std::unique_ptr<TPainterSelectForm, formlib::TFreeComponent> dialog(
        new TPainterSelectForm(nullptr, {"First", "Second", ""}));
    const std::vector<std::string> names = {"First", "Second", ""};
    const struct {
        int active;
        const char *shownName;
        // With three names the valid indices are 0 to 2. Index 3, one past the end, and -1 must
        // both clear the name and the selection left by the showing before.
        int selected;
    } showings[] = {{1, "Second", 1}, {0, "First", 0}, {3, "", -1}, {-1, "", -1}};
    for (const auto &s : showings) {
        dialog->ActiveIndex = s.active;
        dialog->Show();
        const DialogView v = Read(dialog.get());
        EXPECT_EQ(v.painterName, s.shownName) << "active " << s.active;
        // The list must still hold three rows at the fourth showing; filling it anew without
        // clearing it would give twelve.
        EXPECT_EQ(v.items, names) << "active " << s.active;
        EXPECT_EQ(v.selected, s.selected) << "active " << s.active;
        dialog->Hide();
    }
}

TEST_F(PainterSelect, RegisteredPaintersAreTheDefaultThenEachPluginsInTheirOrder) {
    MakeForm();
    const std::vector<std::string> names = PainterNames();
    // Index 0 is the default painter, 1 to 5 come from the plug-ins and 6 is the colour scale. The
    // order of the plug-in files is the file system's, so only positions within one plug-in are
    // checked.
    ASSERT_EQ(names.size(), 7u) << "default, two of scale_painters, checker_painter, two twins, colour scale";
    EXPECT_EQ(names[0], kDefaultName);
    EXPECT_EQ(names[6], CUBRIX_COLOUR_SCALE_NAME) << "the built-in colour scale after the registry's painters";
    const int twin = PainterIndex(form_, kTwinName);
    ASSERT_GT(twin, 0);
    // The second twin must lie within 1 to 5 as well, so the first can be at 4 at the latest.
    ASSERT_LT(twin + 1, 6);
    EXPECT_EQ(names[static_cast<size_t>(twin) + 1], kTwinName) << "the twins register one after the other";
    // Equal names must still be two separate painter objects, not one registered twice.
    EXPECT_NE(form_->PainterSet().Painter(twin), form_->PainterSet().Painter(twin + 1));
}

TEST_F(PainterSelect, DialogIsBuiltFromItsResource) {
    MakeForm();
    TPainterSelectForm *dialog = form_->PainterSelectForm;
    ASSERT_NE(dialog, nullptr);
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The expected sizes are given for 120 pixels per inch. At 96, the width 384 becomes 307
    // (307.2 rounded) and the height 322 becomes 258 (257.6 rounded).
    auto scaled = [ppi](int v) { return MulDiv(v, ppi, 120); };
    char text[64] = {};
    GetWindowTextA(dialog->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "Painters");
    RECT frame{};
    GetWindowRect(dialog->Handle(), &frame);
    // Scaled edges: a pixel either way from the scaled size.
    EXPECT_NEAR(frame.right - frame.left, scaled(384), 1);
    EXPECT_NEAR(frame.bottom - frame.top, scaled(322), 1);
    EXPECT_EQ(SendMessageA(dialog->PaintersList->Handle(), LB_GETITEMHEIGHT, 0, 0), scaled(16));
    EXPECT_NEAR(dialog->PaintersList->Width(), scaled(369), 1);
    EXPECT_EQ(dialog->OKButton->ModalResult, formlib::mrOk);
    EXPECT_EQ(dialog->CancelButton->ModalResult, formlib::mrCancel);
    GetWindowTextA(dialog->OKButton->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "OK");
    GetWindowTextA(dialog->CancelButton->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "Cancel");
    // Tab order: the list, OK, Cancel.
    EXPECT_EQ(GetNextDlgTabItem(dialog->Handle(), nullptr, FALSE), dialog->PaintersList->Handle());
    EXPECT_EQ(GetNextDlgTabItem(dialog->Handle(), dialog->PaintersList->Handle(), FALSE), dialog->OKButton->Handle());
    EXPECT_EQ(GetNextDlgTabItem(dialog->Handle(), dialog->OKButton->Handle(), FALSE), dialog->CancelButton->Handle());
}

// kind says what is put in the registry before the form is made; text is stored only for Text.
struct StartupCase {
    const char *what;
    enum { Nothing, Text, Dword } kind;
    const char *text;
    const char *expectedName;  // nullptr: the first painter named text
};

TEST_F(PainterSelect, StartupChoiceTakesTheFirstPainterOfTheStoredNameElseTheDefault) {
    const StartupCase cases[] = {
        {"nothing stored", StartupCase::Nothing, "", kDefaultName},
        {"a plug-in painter's name", StartupCase::Text, kScaleName, kScaleName},
        {"the name in other case", StartupCase::Text, "blue-white-red SCALE", kDefaultName},
        {"a name no painter has", StartupCase::Text, "Painter gone missing", kDefaultName},
        {"the default painter's name", StartupCase::Text, kDefaultName, kDefaultName},
        {"two painters of that name", StartupCase::Text, kTwinName, kTwinName},
        {"a number, not a text", StartupCase::Dword, "", kDefaultName},
    };
    for (const StartupCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == StartupCase::Nothing) stored_.Remove();
        if (c.kind == StartupCase::Text) {
            ASSERT_TRUE(stored_.SetString(c.text));
        }
        if (c.kind == StartupCase::Dword) {
            ASSERT_TRUE(stored_.SetDword(7));
        }
        // A new form for each case, because the stored name is looked up only while the form is
        // being made.
        MakeForm();
        const int expected = PainterIndex(form_, c.expectedName);
        // Stops here if the expected painter is not registered, before its index is used to fetch
        // it.
        ASSERT_GE(expected, 0);
        EXPECT_EQ(form_->PainterSet().ActivePainterIndex(), expected);
        EXPECT_EQ(ScenePainter(form_), form_->PainterSet().Painter(expected));
        // The constructor does not write the value back, whatever it held.
        EXPECT_EQ(stored_.Exists(), c.kind != StartupCase::Nothing);
        if (c.kind == StartupCase::Text) {
            // A name no painter has stays stored although the default is active, so its plug-in
            // would be chosen again once it is back.
            EXPECT_EQ(stored_.String(), c.text);
        }
    }
}

TEST_F(PainterSelect, DialogListsEveryPainterOnceInOrderWithTheActiveOneSelectedAtEveryShowing) {
    stored_.Remove();
    MakeForm();
    ShowForm();
    const std::vector<std::string> names = PainterNames();

    // Closed with Cancel so that looking at the list changes neither the active painter nor the
    // stored name.
    DialogView first = RunDialog(-1, Close::CancelButton);
    EXPECT_TRUE(first.shown);
    EXPECT_EQ(first.painterName, kDefaultName);
    EXPECT_EQ(first.items, names);
    EXPECT_EQ(first.selected, 0);

    const int scale = PainterIndex(form_, kScaleName);
    ASSERT_GT(scale, 0);
    // OK moves the active index away from 0, so the later showings can tell a selection that
    // follows it from one fixed on the first row.
    RunDialog(scale, Close::OkButton);
    ASSERT_EQ(form_->PainterSet().ActivePainterIndex(), scale);

    for (int showing = 2; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        // Shown twice more, since a list filled at each showing would repeat the names.
        DialogView again = RunDialog(-1, Close::CancelButton);
        EXPECT_EQ(again.painterName, kScaleName);
        EXPECT_EQ(again.items, names);
        EXPECT_EQ(again.selected, scale);
    }
}

TEST_F(PainterSelect, CancelOrTheCloseBoxChangesNothingAndWritesNothing) {
    ASSERT_TRUE(stored_.SetString(kTwinName));
    MakeForm();
    ShowForm();
    const int twin = PainterIndex(form_, kTwinName);
    // The name was needed only to start with the first twin. With the value gone, any write by the
    // dialog shows up as a value that exists.
    stored_.Remove();
    for (Close how : {Close::CancelButton, Close::CloseBox}) {
        SCOPED_TRACE(how == Close::CancelButton ? "Cancel" : "close box");
        ClearTwinLog();
        IDirect3DDevice7 *device = form_->DeviceSession().Device();
        // Selects the other twin first, so there is a pending choice that must be dropped.
        RunDialog(twin + 1, how);
        EXPECT_EQ(form_->PainterSet().ActivePainterIndex(), twin);
        EXPECT_EQ(ScenePainter(form_), form_->PainterSet().Painter(twin));
        EXPECT_EQ(TwinLog(), "") << "the device is not re-made";
        // An equal address alone would not settle it, as a new device could be placed where the
        // old one was; the empty twin log rules that out.
        EXPECT_EQ(form_->DeviceSession().Device(), device);
        EXPECT_FALSE(stored_.Exists());
    }
}

TEST_F(PainterSelect, OkWithTheActivePainterRemakesTheDeviceAndWritesTheNameAgain) {
    ASSERT_TRUE(stored_.SetString(kTwinName));
    MakeForm();
    // Cleared after the form is made, so the single A+ below belongs to the set-up that comes with
    // showing the form.
    ClearTwinLog();
    ShowBars();
    EXPECT_EQ(TwinLog(), "A+") << "the first set-up attaches the first twin";
    ClearTwinLog();
    // The same name would be written again, so the value is removed to make that write visible.
    stored_.Remove();

    // With -1 the selection stays on the active painter, so this is OK without any change of
    // choice.
    RunDialog(-1, Close::OkButton);
    EXPECT_EQ(TwinLog(), "A-A+") << "detached from the old device before attached to the new one";
    EXPECT_TRUE(form_->DeviceSession().DeviceReady());
    EXPECT_EQ(stored_.String(), kTwinName);
    ClientPicture p;
    EXPECT_TRUE(BarsIn('g', &p)) << "the first twin paints green";
}

TEST_F(PainterSelect, ChoosingTheSecondOfTwoNamesakesGoesByPosition) {
    ASSERT_TRUE(stored_.SetString(kTwinName));
    MakeForm();
    ShowBars();
    const int twin = PainterIndex(form_, kTwinName);
    ClientPicture p;
    // Green has to be seen first, so that the blue at the end is the result of the dialog and not
    // of the start.
    ASSERT_TRUE(BarsIn('g', &p)) << "the first twin paints green";
    ClearTwinLog();

    RunDialog(twin + 1, Close::OkButton);
    // The first twin lets go of the old device before the second takes the new one.
    EXPECT_EQ(TwinLog(), "A-B+");
    EXPECT_EQ(form_->PainterSet().ActivePainterIndex(), twin + 1);
    EXPECT_EQ(ScenePainter(form_), form_->PainterSet().Painter(twin + 1));
    // Both twins store the same text, so the position is kept only while this form lives; a form
    // made later from this value starts with the first twin.
    EXPECT_EQ(stored_.String(), kTwinName);
    EXPECT_TRUE(BarsIn('b', &p)) << "the second twin paints blue";
}

TEST_F(PainterSelect, PluginPaintersColoursShowOnceChosenAndItsNameIsStored) {
    stored_.Remove();
    MakeForm();
    ShowBars();
    ClientPicture p;
    ASSERT_TRUE(BarsIn('r', &p)) << "value 0 is red with the default painter";

    // The bars are not imported again, so the change from red to blue for the same value 0 comes
    // from the painter alone.
    RunDialog(PainterIndex(form_, kScaleName), Close::OkButton);
    EXPECT_TRUE(BarsIn('b', &p)) << "value 0 is blue on the blue-white-red scale";
    EXPECT_EQ(stored_.String(), kScaleName);
}

TEST_F(PainterSelect, MissingProductKeyIsReportedAndTheChosenPainterStaysActive) {
    stored_.Remove();
    MakeForm();
    ShowBars();
    const std::string productKey = RegistryKey;
    // Points the library at a key that does not exist, so storing the name fails while the rest of
    // the choice goes on.
    RegistryKey = productKey + "\\No such product";
    // Started before the dialog runs, so that the message box raised by the failed write is
    // caught.
    MsgBoxWatcher reports;

    const int scale = PainterIndex(form_, kScaleName);
    RunDialog(scale, Close::OkButton);
    // Put back before the first check that can leave the test, because RegistryKey is shared with
    // the tests that follow.
    RegistryKey = productKey;
    ASSERT_TRUE(reports.WaitForCount(1, 5000));
    EXPECT_EQ(reports.Texts(), (std::vector<std::string>{"Failed to set data for 'ActivePainter'"}));
    EXPECT_EQ(form_->PainterSet().ActivePainterIndex(), scale);
    // Looked up under the real key again: the failed write must not have ended up there either.
    EXPECT_FALSE(stored_.Exists());
    ClientPicture p;
    EXPECT_TRUE(BarsIn('b', &p)) << "the new painter draws all the same";
}

}  // namespace
