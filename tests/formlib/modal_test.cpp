// Modal showing: how it ends (close box, buttons with a modal result, Enter and Esc), shortcuts from real
// key presses, and a handler's exception reported while the form goes on working.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/form_helpers.h"

using namespace harness;

using namespace formlib;

namespace {
// Both numbers lie in the WM_APP range, which Windows leaves to applications, so they can't
// collide with a system message. TestDialog::Dispatch takes both before the base class sees them.
const UINT kRunScript = WM_APP + 5;
const UINT kRunCheck = WM_APP + 6;  // a second step, after what the script posted

// The list is built on the first call and then shared. Each property line acts on c.back(), so it
// must directly follow the push_back of its own component. TabMovesTheFocusInTabOrder depends on
// Edit1, OkButton and CancelButton coming in that order.
const std::vector<ComponentDesc> &DialogComponents() {
    static std::vector<ComponentDesc> list = [] {
        std::vector<ComponentDesc> c;
        c.push_back(Component(Kind::Edit, "Edit1", nullptr, 8, 8, 120, 24, "", 0));
        c.push_back(Component(Kind::Button, "OkButton", nullptr, 8, 48, 75, 25, "OK", 1));
        // OkButton has a modal result as well as a handler, so a test can tell that its handler
        // ran from okClicks and not only from mrOk. CancelButton has no handler and leaves both
        // counters at 0.
        c.back().modalResult = mrOk;
        c.back().isDefault = true;
        c.back().onClick = "OkClick";
        c.push_back(Component(Kind::Button, "CancelButton", nullptr, 96, 48, 75, 25, "Cancel", 2));
        c.back().modalResult = mrCancel;
        c.back().isCancel = true;
        c.push_back(Component(Kind::Button, "OtherButton", nullptr, 184, 48, 75, 25, "Other", 3));
        // No modal result is set here: the handler assigns ModalResult = 5 itself, which covers a
        // showing ended from code.
        c.back().onClick = "OtherClick";
        c.push_back(Component(Kind::Button, "ThrowButton", nullptr, 272, 48, 75, 25, "Throw", 4));
        c.back().onClick = "ThrowClick";
        c.push_back(Component(Kind::MainMenu, "MainMenu", nullptr, 0, 0, 0, 0));
        c.push_back(Component(Kind::MenuItem, "MenuFile", "MainMenu", 0, 0, 0, 0, "&File"));
        c.push_back(Component(Kind::MenuItem, "MenuSave", "MenuFile", 0, 0, 0, 0, "&Save"));
        c.back().shortCut = scCtrl | 'S';
        c.back().onClick = "SaveClick";
        c.push_back(Component(Kind::MenuItem, "CoordSystem", "MenuFile", 0, 0, 0, 0, "Coordinate &system"));
        // Differs from MenuSave's shortcut only by Alt, so a match that ignored Alt would show up
        // as a wrong count in saves or coords.
        c.back().shortCut = scCtrl | scAlt | 'S';
        c.back().onClick = "CoordClick";
        return c;
    }();
    return list;
}

FormDesc DialogDesc() {
    FormDesc d = Form("TestDialog", DialogComponents());
    d.menu = "MainMenu";
    d.onShow = "FormShow";
    d.onKeyPress = "FormKeyPress";
    return d;
}

// A form whose script runs once the modal loop is going (a message posted when it is shown).
class TestDialog : public TForm {
public:
    // The names in the table must match those in DialogComponents and DialogDesc, since an unknown
    // one makes loading throw. The handlers capture this before the counters and script_ are
    // initialised, so they must not run until the base constructor has returned. FormShow posts a
    // message instead of calling the script, so that the script runs from the message loop.
    explicit TestDialog(std::function<void(TestDialog &)> script)
        : TForm(nullptr, DialogDesc(),
                {{"OkClick", [this](TComponent *) { ++okClicks; }},
                 {"OtherClick", [this](TComponent *) { ++otherClicks; ModalResult = 5; }},
                 {"ThrowClick", [](TComponent *) { throw Exception("boom from a handler"); }},
                 {"SaveClick", [this](TComponent *) { ++saves; }},
                 {"CoordClick", [this](TComponent *) { ++coords; }},
                 {"FormShow", [this](TComponent *) { PostMessageA(Handle(), kRunScript, 0, 0); }},
                 {"FormKeyPress", nullptr, [this](TComponent *, char &) { ++keyPresses; }}}),
          script_(std::move(script)) {
        // Called here and not in the base constructor: by now script_ is set, and virtual calls
        // reach this class's Dispatch.
        AfterConstruction();
    }
    void Dispatch(TMessage &m) override {
        if (m.Msg == kRunScript) {
            script_(*this);
            return;
        }
        if (m.Msg == kRunCheck) {
            // A test may leave check unset, and calling an empty std::function would throw.
            if (check) check(*this);
            return;
        }
        TForm::Dispatch(m);
    }
    // Ask again in each showing: unless KeepsWindow is set, the window and its controls are
    // destroyed when a showing ends, and an older handle is then dead.
    HWND Control(const char *name) { return Get<TControl>(name).Handle(); }
    int okClicks = 0, otherClicks = 0, saves = 0, coords = 0, keyPresses = 0;
    std::function<void(TestDialog &)> check;

private:
    std::function<void(TestDialog &)> script_;
};

// Posted and not sent, so the key passes through the message loop, where Tab, Enter and Esc can be
// handled before the control gets them. A sent message would go straight to the control's window
// procedure. The last argument is a repeat count of 1.
void PostKey(HWND target, WPARAM key) { PostMessageA(target, WM_KEYDOWN, key, 1); }

struct ModalCase {
    const char *what;
    std::function<void(TestDialog &)> script;
    TModalResult result;
    int okClicks, otherClicks;
};
}  // namespace

TEST(ModalTest, EndsWithTheResultOfCloseButtonsAndDialogKeys) {
    const ModalCase cases[] = {
        {"close box", [](TestDialog &f) { PostMessageA(f.Handle(), WM_CLOSE, 0, 0); }, mrCancel, 0, 0},
        {"system menu close", [](TestDialog &f) { PostMessageA(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, mrCancel, 0, 0},
        {"OK clicked", [](TestDialog &f) { PostMessageA(f.Control("OkButton"), BM_CLICK, 0, 0); }, mrOk, 1, 0},
        {"Cancel clicked", [](TestDialog &f) { PostMessageA(f.Control("CancelButton"), BM_CLICK, 0, 0); }, mrCancel, 0, 0},
        {"Enter in the edit: the default button",
         [](TestDialog &f) { SetFocus(f.Control("Edit1")); PostKey(f.Control("Edit1"), VK_RETURN); }, mrOk, 1, 0},
        {"Esc: the cancel button",
         [](TestDialog &f) { SetFocus(f.Control("Edit1")); PostKey(f.Control("Edit1"), VK_ESCAPE); }, mrCancel, 0, 0},
        {"Enter on a focused button clicks that one",
         [](TestDialog &f) { SetFocus(f.Control("OtherButton")); PostKey(f.Control("OtherButton"), VK_RETURN); }, 5, 0, 1},
        {"Enter with the default button disabled does nothing",
         [](TestDialog &f) {
             // Posted messages are served in order, so Enter is handled before the close. Had
             // Enter still clicked the button, the result would be mrOk with one click instead of
             // mrCancel with none.
             f.Get<TButton>("OkButton").SetEnabled(false);
             SetFocus(f.Control("Edit1"));
             PostKey(f.Control("Edit1"), VK_RETURN);
             PostMessageA(f.Handle(), WM_CLOSE, 0, 0);
         },
         mrCancel, 0, 0},
    };
    for (const ModalCase &c : cases) {
        // A new form for each case starts the click counters at 0 again.
        TestDialog form(c.script);
        EXPECT_EQ(c.result, form.ShowModal()) << c.what;
        EXPECT_EQ(c.okClicks, form.okClicks) << c.what;
        EXPECT_EQ(c.otherClicks, form.otherClicks) << c.what;
        EXPECT_FALSE(IsWindowVisible(form.Handle())) << c.what;
    }
}

TEST(ModalTest, TabMovesTheFocusInTabOrder) {
    std::vector<HWND> focus;
    HWND ok = nullptr, cancel = nullptr;  // the window goes with the showing: its buttons' handles are kept
    TestDialog form([](TestDialog &f) {
        SetFocus(f.Control("Edit1"));
        PostKey(f.Control("Edit1"), VK_TAB);
        // Queued behind the Tab key, so the check sees the focus after the key has been served.
        PostMessageA(f.Handle(), kRunCheck, 0, 0);
    });
    form.check = [&](TestDialog &f) {
        focus.push_back(GetFocus());
        ok = f.Control("OkButton");
        cancel = f.Control("CancelButton");
        // The first check records OkButton, finds one entry and posts another Tab with another
        // check. The second records CancelButton, finds two entries and closes the form.
        if (focus.size() < 2) {
            PostKey(GetFocus(), VK_TAB);
            PostMessageA(f.Handle(), kRunCheck, 0, 0);
        } else {
            f.Close();
        }
    };
    EXPECT_EQ(mrCancel, form.ShowModal());
    ASSERT_EQ(2u, focus.size());
    EXPECT_EQ(ok, focus[0]);
    EXPECT_EQ(cancel, focus[1]);
}

// A modal showing ends with the window destroyed, not hidden (under Wine a hide of a window no window manager
// took waits 2 s); the next showing makes a new one that has the form's state. KeepsWindow keeps it hidden.
TEST(ModalTest, EndsWithTheWindowDestroyedUnlessKeptAndTheNextShowingHasTheFormsState) {
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "KeepsWindow" : "default");
        int showing = 0;
        HWND windows[2] = {}, edits[2] = {};
        // Starts as the opposite of what is expected, so the test fails if the second showing
        // never reads the button.
        bool okEnabled = true;
        std::string text;
        TestDialog form([&](TestDialog &f) {
            windows[showing] = f.Handle();
            edits[showing] = f.Control("Edit1");
            // The script runs once in each showing. The first, index 0, changes the state; the
            // second, index 1, only reads it back.
            if (showing++ == 0) {
                f.Get<TButton>("OkButton").SetEnabled(false);
                SetWindowTextA(f.Control("Edit1"), "kept");  // as typed: the form learns it from the window
            } else {
                okEnabled = IsWindowEnabled(f.Control("OkButton")) != FALSE;
                text = f.Get<TControl>("Edit1").Caption();
            }
            PostMessageA(f.Handle(), WM_CLOSE, 0, 0);
        });
        form.KeepsWindow = keeps;
        EXPECT_EQ(mrCancel, form.ShowModal());
        EXPECT_EQ(keeps, IsWindow(windows[0]) != FALSE);
        EXPECT_EQ(keeps, IsWindow(edits[0]) != FALSE);
        // Holds in both modes, because IsWindowVisible also returns FALSE for a destroyed window.
        EXPECT_FALSE(IsWindowVisible(windows[0]));
        EXPECT_EQ(mrCancel, form.ShowModal());
        ASSERT_EQ(2, showing);
        EXPECT_EQ(keeps, windows[0] == windows[1]);
        EXPECT_FALSE(okEnabled);
        EXPECT_EQ("kept", text);
    }
}

TEST(ModalTest, OtherWindowsAreDisabledOnlyWhileModal) {
    // An empty lambda and not a null function, because Dispatch calls script_ without testing it.
    TestDialog other([](TestDialog &) {});
    other.Show();
    bool disabledMeanwhile = false;
    TestDialog form([&](TestDialog &f) {
        disabledMeanwhile = !IsWindowEnabled(other.Handle());
        PostMessageA(f.Handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(mrCancel, form.ShowModal());
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
}

TEST(ModalTest, ShortcutsFromRealKeyPressesReachTheirItems) {
    std::atomic<bool> done{false};
    TestDialog form([&](TestDialog &f) {
        // SendInput delivers to whatever has the keyboard, so the form must be in front with its
        // edit focused before the keys are sent.
        SetForegroundWindow(f.Handle());
        SetFocus(f.Control("Edit1"));
        // Ctrl stays down throughout. The first S is therefore Ctrl+S and the second, after Alt
        // goes down, Ctrl+Alt+S; then both modifiers are released.
        const WORD keys[][2] = {{VK_CONTROL, 0}, {'S', 0}, {'S', KEYEVENTF_KEYUP}, {VK_MENU, 0}, {'S', 0},
                                {'S', KEYEVENTF_KEYUP}, {VK_MENU, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}};
        INPUT input[8] = {};
        for (int i = 0; i < 8; ++i) {
            input[i].type = INPUT_KEYBOARD;
            input[i].ki.wVk = keys[i][0];
            input[i].ki.dwFlags = keys[i][1];
        }
        SendInput(8, input, sizeof(INPUT));
    });
    // Ends the showing once both items ran, and gives up rather than hang when the keys never come.
    std::thread closer([&] {
        // Waits at most 1000 times 10 ms, about 10 s.
        for (int i = 0; i < 1000 && !done; ++i) Sleep(10);
        PostMessageA(form.Handle(), WM_CLOSE, 0, 0);
    });
    TMenuItem &coord = form.Get<TMenuItem>("CoordSystem");
    // The original handler is kept and called first, so coords is still counted. CoordSystem's
    // keys come last in the sequence, so its click is the right moment to set done.
    auto counted = coord.OnClick;
    coord.OnClick = [&](TComponent *sender) {
        counted(sender);
        done = true;
    };
    form.ShowModal();
    // If the showing ended some other way, this releases the closer at once instead of letting
    // join wait out its 10 s.
    done = true;
    closer.join();
    EXPECT_EQ(1, form.saves);
    EXPECT_EQ(1, form.coords);
    EXPECT_EQ(0, form.keyPresses);  // the shortcut keys were swallowed
    // The remaining key releases are taken off the queue so no modifier stays down for later tests.
    EXPECT_TRUE(PumpQueuedUntil([] { return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0; }));
}

TEST(ModalTest, MenuShowsCaptionsWithShortcutText) {
    TestDialog form([](TestDialog &) {});
    HMENU bar = GetMenu(form.Handle());
    ASSERT_NE(nullptr, bar);
    HMENU file = GetSubMenu(bar, 0);
    char text[64] = {};
    GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&File", text);
    GetMenuStringA(file, 0, text, sizeof text, MF_BYPOSITION);
    // The tab separates the caption from the shortcut text, which Windows draws in a column of its
    // own.
    EXPECT_STREQ("&Save\tCtrl+S", text);
    GetMenuStringA(file, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("Coordinate &system\tCtrl+Alt+S", text);
    EXPECT_EQ("Shift+F5", ShortCutToText(scShift | VK_F5));
}

TEST(ModalTest, HandlerExceptionIsReportedAndTheFormGoesOn) {
    std::string reported;
    TestDialog form([](TestDialog &f) { PostMessageA(f.Control("ThrowButton"), BM_CLICK, 0, 0); });
    HWND ok = form.Control("OkButton");
    // The box holds up the user-interface thread until it is answered, so a second thread has to
    // deal with it. That thread uses only the button handle fetched beforehand, not the form.
    std::thread driver([&] {
        MsgBoxWatcher watcher;
        if (watcher.WaitForCount(1, 10000)) reported = watcher.Texts().front();
        // Once the box is gone, the form must still answer its buttons.
        for (int i = 0; i < 1000 && FindWindowA("#32770", kMessageCaption); ++i) Sleep(10);
        PostMessageA(ok, BM_CLICK, 0, 0);
    });
    TModalResult result = form.ShowModal();
    // Joined before reported is read, since the driver thread writes it.
    driver.join();
    EXPECT_EQ("boom from a handler", reported);
    EXPECT_EQ(mrOk, result);
    EXPECT_EQ(1, form.okClicks);
}

TEST(ModalTest, TheKeyboardComesBackToTheEditAfterAHandlersMessageIsAnswered) {
    // As a refused Enter in an edit does: the handler's box takes the keyboard, and the user then types on.
    HWND focusAfterBox = nullptr, focusLater = nullptr;
    TestDialog form([&](TestDialog &f) {
        SetFocus(f.Control("Edit1"));
        // Click runs the handler directly, so the box has come and gone by the next line. If the
        // exception escaped from Click, focusAfterBox would stay null.
        f.Get<TButton>("ThrowButton").Click();
        focusAfterBox = GetFocus();
        // The check runs after this script has returned, but focusLater belongs to the test body
        // and is still alive then.
        f.check = [&](TestDialog &g) {
            focusLater = GetFocus();
            PostMessageA(g.Handle(), WM_CLOSE, 0, 0);
        };
        PostMessageA(f.Handle(), kRunCheck, 0, 0);
    });
    // Fetched before the showing, because the edit's window is gone by the time the handles are
    // compared.
    HWND edit = form.Control("Edit1");
    std::thread driver([] {
        MsgBoxWatcher watcher;
        watcher.WaitForCount(1, 10000);
    });
    form.ShowModal();
    driver.join();
    EXPECT_EQ(edit, focusAfterBox) << "as the box went";
    EXPECT_EQ(edit, focusLater) << "once what the box's end posted was served";
}

TEST(ModalTest, UnknownPublishedMethodIsAnErrorAtLoad) {
    std::vector<ComponentDesc> c = {Component(Kind::Button, "B", nullptr, 0, 0, 10, 10, "B", 0)};
    c[0].onClick = "NoSuchMethod";
    FormDesc d = Form("Broken", c);
    // The handler table is empty, so the name can't be found. The error has to come from the
    // constructor, before anything is shown or clicked.
    EXPECT_THROW(TForm(nullptr, d, {}), Exception);
}
