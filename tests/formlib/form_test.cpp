// Forms from descriptions: the message map through Dispatch, default events, and the controls as windows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/harness/form_helpers.h"

using namespace formlib;

namespace {
// Records what a form's handlers saw: the handlers made by Published write here, under the names
// EventDesc puts into the description, and the tests compare the counts after driving the form
// with messages. The handlers hold a reference, so each test declares its Events before the form
// and thereby destroys it after.
struct Events {
    int resizes = 0, shows = 0, hides = 0, creates = 0, paints = 0;
    std::vector<char> keys;
    TShiftState shift = 0;
    int x = 0, y = 0, moves = 0;
};

// Ties each handler name to a callback. An entry has separate places for the plain, key and
// mouse-move callbacks, with nullptr filling the ones before the one used. The names must match
// the strings in EventDesc.
TPublishedMethods Published(Events &e) {
    return {{"FormResize", [&e](TComponent *) { ++e.resizes; }},
            {"FormShow", [&e](TComponent *) { ++e.shows; }},
            {"FormHide", [&e](TComponent *) { ++e.hides; }},
            {"FormCreate", [&e](TComponent *) { ++e.creates; }},
            {"FormPaint", [&e](TComponent *) { ++e.paints; }},
            {"FormKeyPress", nullptr, [&e](TComponent *, char &key) { e.keys.push_back(key); }},
            {"FormMouseMove", nullptr, nullptr, [&e](TComponent *, TShiftState s, int x, int y) {
                 e.shift = s;
                 e.x = x;
                 e.y = y;
                 ++e.moves;
             }}};
}

// The description points into the vector's storage and does not copy the components, so the vector
// passed in must outlive it.
FormDesc EventDesc(const std::vector<ComponentDesc> &components, Border border = Border::Sizeable) {
    FormDesc d = Form("EventForm", components, border);
    d.onResize = "FormResize";
    d.onShow = "FormShow";
    d.onHide = "FormHide";
    d.onCreate = "FormCreate";
    d.onPaint = "FormPaint";
    d.onKeyPress = "FormKeyPress";
    d.onMouseMove = "FormMouseMove";
    return d;
}

const std::vector<ComponentDesc> kNoComponents;

// Uses the default handling throughout. AfterConstruction is called by hand as the last step of
// the constructor, when the form is complete.
class PlainForm : public TForm {
public:
    explicit PlainForm(Events &e, const FormDesc &d = EventDesc(kNoComponents)) : TForm(nullptr, d, Published(e)) {
        AfterConstruction();
    }
};

// Keeps size and button messages to itself, as the 3D view does, and passes the rest on.
class MappingForm : public TForm {
public:
    // early: the window is made inside the constructor, as a form that needs its device context does.
    MappingForm(Events &e, bool early) : TForm(nullptr, EventDesc(kNoComponents), Published(e)) {
        // The member initialisers have already run and virtual calls reach this class's Dispatch,
        // so a size message sent while the window is made counts in sizesBefore.
        if (early) Handle();
        // Set before AfterConstruction, so a size message sent from there would count as after
        // construction and fail the test's check for zero.
        constructed = true;
        AfterConstruction();
    }
    // Counts and answers the two chosen messages without calling the base, so the form's own
    // OnResize is not raised for them. Other messages go on to TForm.
    void Dispatch(TMessage &m) override {
        if (m.Msg == WM_SIZE || m.Msg == WM_LBUTTONDOWN) {
            (m.Msg == WM_SIZE ? (constructed ? sizesAfterConstruction : sizesBefore) : buttonDowns)++;
            m.Result = 0;
            return;
        }
        TForm::Dispatch(m);
    }
    bool constructed = false;
    int sizesBefore = 0, sizesAfterConstruction = 0, buttonDowns = 0;
};

// The size is that of the whole window, frame included, in unscaled pixels. Windows sends WM_SIZE
// before SetWindowPos returns, so callers can check the counters at once.
void Resize(TForm &form, int width, int height) {
    SetWindowPos(form.Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the child's top left corner in the form's client coordinates, even when the child sits
// inside another control.
POINT InClient(HWND child, HWND form) {
    RECT r;
    GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    ScreenToClient(form, &p);
    return p;
}
}  // namespace

TEST(DispatchTest, FirstShowingDeliversASizeMessageAfterConstruction) {
    // With early the window exists before the constructor ends, so its creation messages come too
    // soon to count; the first Show must still deliver a size message in both cases.
    for (bool early : {false, true}) {
        Events e;
        MappingForm form(e, early);
        EXPECT_EQ(0, form.sizesAfterConstruction) << early;
        form.Show();
        EXPECT_GE(form.sizesAfterConstruction, 1) << early;
        form.Hide();
        int sizes = form.sizesAfterConstruction;
        form.Show();
        EXPECT_EQ(sizes, form.sizesAfterConstruction) << early;  // only the first showing
    }
}

TEST(DispatchTest, OverrideKeepsChosenMessagesFromTheDefaults) {
    Events e;
    MappingForm form(e, false);
    form.Show();
    Resize(form, 333, 222);
    SendMessageA(form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(1, form.buttonDowns);
    EXPECT_EQ(0, e.resizes);  // never reached the default handling
    // Everything else still reaches the defaults.
    SendMessageA(form.Handle(), WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 7));
    EXPECT_EQ(1, e.moves);
    EXPECT_EQ(ssLeft | ssShift, e.shift);
    // MAKELPARAM packs -5 into the low word as 65531, so the handler sees -5 only if the word is
    // read back as a signed 16-bit value.
    EXPECT_EQ(-5, e.x);
    EXPECT_EQ(7, e.y);
    SendMessageA(form.Handle(), WM_CHAR, 'p', 0);
    EXPECT_EQ(std::vector<char>{'p'}, e.keys);
    EXPECT_EQ(1, e.creates);
    EXPECT_EQ(1, e.shows);
}

TEST(DispatchTest, DefaultsRaiseTheFormsEvents) {
    Events e;
    PlainForm form(e);
    EXPECT_FALSE(form.HandleAllocated());  // made when first needed
    form.Show();
    // Showing may raise more than one resize, so the count so far is the baseline and the one size
    // change below must add exactly one.
    int afterShow = e.resizes;
    EXPECT_GE(afterShow, 1);
    Resize(form, 321, 234);
    EXPECT_EQ(afterShow + 1, e.resizes);
    SendMessageA(form.Handle(), WM_MOUSEMOVE, MK_RBUTTON | MK_MBUTTON | MK_CONTROL, MAKELPARAM(12, -3));
    EXPECT_EQ(ssRight | ssMiddle | ssCtrl, e.shift);
    EXPECT_EQ(-3, e.y);
    form.Repaint();
    EXPECT_GE(e.paints, 1);
    // Closing a form that is not modal only hides it.
    SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(1, e.hides);
    form.Show();
    EXPECT_EQ(2, e.shows);
}

TEST(DispatchTest, CursorOverTheClientAreaComesFromTheScreenTable) {
    Events e;
    PlainForm form(e);
    form.Show();
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    Screen().SetCursor(5, cross);
    form.Cursor = 5;
    // Sent directly, with the client area as the hit-test code, so the result does not depend on
    // where the real mouse pointer is.
    SendMessageA(form.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form.Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(cross, GetCursor());
    form.Cursor = crDefault;
    SendMessageA(form.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form.Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), GetCursor());
    // The table is shared by the whole program, so the entry is cleared for the tests that follow.
    Screen().SetCursor(5, nullptr);
}

TEST(DispatchTest, OwnedFormsAreOwnedWindowsAndGoWithTheirOwner) {
    Events e, owned;
    auto *owner = new PlainForm(e);
    // Made with new because the owner deletes it. A bare TForm does not call AfterConstruction
    // itself, so the next line does.
    auto *child = new TForm(owner, EventDesc(kNoComponents), Published(owned));
    child->AfterConstruction();
    HWND childWindow = child->Handle();  // made before the owner's window
    HWND ownerWindow = owner->Handle();
    // The owner link must hold although the child's window was asked for first.
    EXPECT_EQ(ownerWindow, GetWindow(childWindow, GW_OWNER));
    // Deletes the child as well, so from here only the saved window handles may be used, not the
    // form pointers.
    delete owner;
    EXPECT_FALSE(IsWindow(childWindow));
    EXPECT_FALSE(IsWindow(ownerWindow));
}

namespace {
// Its OnDestroy reads a field its own destructor changes: it sees 1 only while the derived form is whole.
class EndingForm : public TForm {
public:
    // The callback captures this before the object is complete, which is fine because it is only
    // stored here; state is read when the event runs.
    EndingForm(TComponent *owner, std::vector<int> &seen)
        : TForm(owner, EndingDesc(), {{"FormDestroy", [this, &seen](TComponent *) { seen.push_back(state); }}}) {
        AfterConstruction();
    }
    // A derived destructor runs before the base one, so an OnDestroy raised from TForm's
    // destructor would record 2 instead of 1.
    ~EndingForm() override { state = 2; }
    int state = 1;

private:
    // Static because it is called while the base is being initialised, before member functions of
    // this object may be used.
    static FormDesc EndingDesc() {
        FormDesc d = Form("EndingForm", kNoComponents);
        d.onDestroy = "FormDestroy";
        return d;
    }
};
}  // namespace

TEST(FormEndTest, OnDestroyRunsOnceWhileTheDerivedFormIsWhole) {
    Events e;
    std::vector<int> seen;
    // Free, not delete: the event has to run before the derived destructor changes state.
    Free(new EndingForm(nullptr, seen));
    EXPECT_EQ(std::vector<int>{1}, seen) << "freed on its own";

    seen.clear();
    auto *owner = new PlainForm(e);
    // The pointer is not kept, since the owner ends this form. Exactly one 1 in seen shows that
    // the event ran once, and in time.
    new EndingForm(owner, seen);
    Free(owner);
    EXPECT_EQ(std::vector<int>{1}, seen) << "ended with its owner";

    seen.clear();
    {
        // TFreeComponent replaces the default delete, so leaving the scope ends the form the same
        // way as Free.
        std::unique_ptr<EndingForm, TFreeComponent> held(new EndingForm(nullptr, seen));
    }
    EXPECT_EQ(std::vector<int>{1}, seen) << "held by a unique_ptr";
}

namespace {
// The list order differs from the tab order on purpose: Check (2) comes before Group (0), and
// EditB (1) before EditA (0). Labels have size 0 because they take their size from the caption.
// Callers keep the returned vector alive as long as the form, whose description points into it.
std::vector<ComponentDesc> LayoutComponents() {
    std::vector<ComponentDesc> c;
    c.push_back(Component(Kind::Label, "Label1", nullptr, 8, 16, 0, 0, "min X"));
    c.push_back(Component(Kind::CheckBox, "Check", nullptr, 8, 200, 97, 17, "Bar clipping", 2));
    c.push_back(Component(Kind::GroupBox, "Group", nullptr, 8, 40, 200, 145, "Clipping settings", 0));
    c.push_back(Component(Kind::Edit, "EditB", "Group", 64, 72, 121, 24, "", 1));
    c.push_back(Component(Kind::Edit, "EditA", "Group", 64, 32, 121, 24, "1.5", 0));
    c.push_back(Component(Kind::Panel, "Panel1", nullptr, 300, 0, 181, 237, "", 1));
    c.back().align = Align::Right;
    c.push_back(Component(Kind::Label, "Value", "Panel1", 104, 40, 0, 0, "Unknown"));
    c.push_back(Component(Kind::ListBox, "List", nullptr, 220, 40, 60, 100, "", 3));
    c.back().itemHeight = 16;
    c.push_back(Component(Kind::Image, "Picture", nullptr, 220, 150, 40, 30));
    return c;
}
}  // namespace

TEST(ControlsTest, DescriptionsBecomeScaledChildWindows) {
    Events e;
    std::vector<ComponentDesc> c = LayoutComponents();
    PlainForm form(e, EventDesc(c));
    form.Show();
    HWND label = form.Get<TLabel>("Label1").Handle();
    char text[32] = {};
    GetWindowTextA(label, text, sizeof text);
    EXPECT_STREQ("min X", text);
    POINT at = InClient(label, form.Handle());
    // Design units are for 120 dots per inch and MulDiv rounds to the nearest: on a 96 dpi screen
    // 8 becomes 6 and 16 becomes 13.
    EXPECT_EQ(Scaled(8), at.x);
    EXPECT_EQ(Scaled(16), at.y);
    EXPECT_GT(form.Get<TLabel>("Label1").Width(), 0);  // sized to its caption
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), sizeof font, &font);
    // A negative height means character height without internal leading; at 96 dpi -13 becomes
    // -10.
    EXPECT_EQ(Scaled(-13), font.lfHeight);
    EXPECT_STREQ("MS Sans Serif", font.lfFaceName);

    // Children of the group box sit inside it; disabling it leaves them shown.
    TEdit &editA = form.Get<TEdit>("EditA");
    EXPECT_EQ(form.Get<TGroupBox>("Group").Handle(), GetParent(editA.Handle()));
    EXPECT_EQ("1.5", editA.Text());
    form.Get<TGroupBox>("Group").SetEnabled(false);
    EXPECT_TRUE(IsWindowVisible(editA.Handle()));
    form.Get<TGroupBox>("Group").SetEnabled(true);

    // Tab order follows the descriptions, into the group box.
    HWND first = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
    // The group box has tab order 0, so the search enters it first and finds EditA (0) before
    // EditB (1), although EditB was described first.
    EXPECT_EQ(editA.Handle(), first);
    EXPECT_EQ(form.Get<TEdit>("EditB").Handle(), GetNextDlgTabItem(form.Handle(), first, FALSE));
}

TEST(ControlsTest, RightAlignedPanelKeepsItsWidthAtTheRightEdge) {
    Events e;
    std::vector<ComponentDesc> c = LayoutComponents();
    PlainForm form(e, EventDesc(c));
    form.Show();
    TPanel &panel = form.Get<TPanel>("Panel1");
    // Grows and then shrinks the form, so the panel has to follow the right edge both ways.
    for (int width : {500, 700, 420}) {
        Resize(form, width, 400);
        RECT r;
        GetWindowRect(panel.Handle(), &r);
        POINT right{r.right, r.bottom};
        ScreenToClient(form.Handle(), &right);
        // The right and bottom of a window rectangle lie just outside it, so they equal the client
        // size exactly when the panel touches both edges.
        EXPECT_EQ(form.ClientWidth(), right.x) << width;
        EXPECT_EQ(form.ClientHeight(), right.y) << width;
        EXPECT_EQ(Scaled(181), r.right - r.left) << width;
    }
    EXPECT_EQ(panel.Handle(), GetParent(form.Get<TLabel>("Value").Handle()));
}

TEST(ControlsTest, PropertiesWorkBeforeAndAfterTheWindowExists) {
    Events e;
    std::vector<ComponentDesc> c = LayoutComponents();
    PlainForm form(e, EventDesc(c));
    TCheckBox &check = form.Get<TCheckBox>("Check");
    TListBox &list = form.Get<TListBox>("List");
    TLabel &value = form.Get<TLabel>("Value");
    // These values are set before the form is shown and must turn up in the real controls
    // afterwards.
    check.SetChecked(true);
    list.AddItem("Default painter");
    list.AddItem("Rainbow");
    list.SetItemIndex(1);
    value.SetCaption("0.100000001490116");
    form.Get<TEdit>("EditB").SetVisible(false);
    form.Show();
    EXPECT_EQ(BST_CHECKED, SendMessageA(check.Handle(), BM_GETCHECK, 0, 0));
    EXPECT_EQ(2, SendMessageA(list.Handle(), LB_GETCOUNT, 0, 0));
    EXPECT_EQ(1, list.ItemIndex());
    EXPECT_EQ(Scaled(16), SendMessageA(list.Handle(), LB_GETITEMHEIGHT, 0, 0));
    EXPECT_FALSE(IsWindowVisible(form.Get<TEdit>("EditB").Handle()));
    char text[64] = {};
    GetWindowTextA(value.Handle(), text, sizeof text);
    EXPECT_STREQ("0.100000001490116", text);
    int shortWidth = value.Width();
    value.SetCaption("a much longer caption than before");
    EXPECT_GT(value.Width(), shortWidth);
    // A click on the check box toggles it.
    SendMessageA(check.Handle(), BM_CLICK, 0, 0);
    // The box was checked above, so one click clears it, and Checked must report the user's change
    // and not the value set by code.
    EXPECT_FALSE(check.Checked());
}

TEST(ControlsTest, ImageShowsWhatItsCanvasDraws) {
    Events e;
    std::vector<ComponentDesc> c = LayoutComponents();
    PlainForm form(e, EventDesc(c));
    TImage &image = form.Get<TImage>("Picture");
    TCanvas *canvas = image.Canvas();
    canvas->BrushColor = RGB(255, 255, 255);
    canvas->FillRect(canvas->ClipRect());
    canvas->MoveTo(0, 5);
    // LineTo leaves out the end point, so the line covers x from 0 to the width minus 1.
    canvas->LineTo(image.Width(), 5);
    form.Show();
    // Paints now, since no message loop runs here to deliver the pending paint before the pixels
    // are read.
    UpdateWindow(form.Handle());
    HDC dc = GetDC(image.Handle());
    COLORREF line = GetPixel(dc, image.Width() / 2, 5), paper = GetPixel(dc, image.Width() / 2, 15);
    ReleaseDC(image.Handle(), dc);
    // The sum runs from 0 for black to 765 for white; the limits 60 and 700 leave room for small
    // colour differences on the display.
    EXPECT_LT(GetRValue(line) + GetGValue(line) + GetBValue(line), 60);
    EXPECT_GT(GetRValue(paper) + GetGValue(paper) + GetBValue(paper), 700);
}
