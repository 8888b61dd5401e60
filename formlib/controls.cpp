// Controls as real child windows; properties are kept so they work before the window exists.
#include <windowsx.h>

#include <algorithm>

#include "formlib/formlib.h"
#include "formlib/fp_settings.h"
#include "formlib/internal.h"

namespace formlib {

namespace internal {

// The window property under which Handle stores the TControl pointer; FromHandle reads it back,
// and the destructor removes it.
const char kControlProp[] = "formlib.control";

// Looks up the module by the address of this very function, so the answer is the DLL when the
// library is linked into one, not the host program. The reference count stays as it was, so
// nothing has to be released.
HINSTANCE ModuleInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleInstance), &module);
    return module;
}

bool IsForwarded(UINT msg) { return msg == WM_COMMAND || msg == WM_DRAWITEM; }

// GA_ROOT climbs the chain of parents, so a button inside a panel inside a group box reaches the
// top-level window in one step. Sending rather than posting keeps pointers in lParam valid and
// brings the result back.
LRESULT ForwardToForm(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(GetAncestor(hwnd, GA_ROOT), msg, wParam, lParam);
}

}  // namespace internal

namespace {

const char kOldProcProp[] = "formlib.oldproc";
const char kPanelClass[] = "FormlibPanel";

// One counter serves the controls of every form, so no two share an id: the first gets 1000, the
// next 1001. There is no lock, as windows are made on the user-interface thread.
int NextControlId() {
    static int next = 1000;  // clear of IDOK, IDCANCEL and the menu's commands
    return next++;
}

// Group boxes are system buttons: their children's notifications are passed on through a subclass.
LRESULT CALLBACK ContainerSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LibraryFpScope fp;
    if (internal::IsForwarded(msg)) return internal::ForwardToForm(hwnd, msg, wParam, lParam);
    if (msg == WM_ERASEBKGND) {
        // A system group box leaves its inside unpainted, which shows black around the controls it holds.
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    WNDPROC old = reinterpret_cast<WNDPROC>(GetPropA(hwnd, kOldProcProp));
    if (msg == WM_NCDESTROY) RemovePropA(hwnd, kOldProcProp);
    return old ? CallWindowProcA(old, hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LibraryFpScope fp;
    if (internal::IsForwarded(msg)) return internal::ForwardToForm(hwnd, msg, wParam, lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void RegisterPanelClass() {
    static bool done = false;
    if (done) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PanelProc;
    wc.hInstance = internal::ModuleInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour stands in for a brush here only as its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPanelClass;
    RegisterClassA(&wc);
    done = true;
}

}  // namespace

// ---- TControl -----------------------------------------------------------------------------------------
TControl::TControl(TComponent *owner, TWinControl *parent) : TComponent(owner), parent_(parent) {
    if (parent_) parent_->controls_.push_back(this);
}

TControl::~TControl() {
    if (hwnd_) {
        // Removed before DestroyWindow, which sends messages while it runs: FromHandle then yields
        // nullptr instead of an object whose derived parts have already been destroyed.
        RemovePropA(hwnd_, internal::kControlProp);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    // Leaves no dangling pointer in the parent's list, which AlignControls, CreateChildWindows and
    // ForgetHandle walk.
    if (parent_) {
        auto &list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TControl *TControl::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<TControl *>(GetPropA(hwnd, internal::kControlProp)) : nullptr;
}

// Climbs to the topmost control. The result is nullptr when that one is not a form, so callers
// check it.
TForm *TControl::ParentForm() {
    TControl *c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TForm *>(c);
}

// Clears the handles of this control and everything below it without destroying windows, for when
// the system has already done that. The kept properties stay, so a later Handle() can build the
// windows again from them.
void TControl::ForgetHandle() {
    hwnd_ = nullptr;
    if (auto *win = dynamic_cast<TWinControl *>(this))
        for (TControl *child : win->controls_) child->ForgetHandle();
}

int TControl::Left() const { return bounds_.left; }
int TControl::Top() const { return bounds_.top; }
int TControl::Width() const { return bounds_.right - bounds_.left; }
int TControl::Height() const { return bounds_.bottom - bounds_.top; }

void TControl::SetBounds(int left, int top, int width, int height) {
    // Kept as edges, relative to the parent's client area: left 10 and width 50 store right 60,
    // from which Width() gets 50 again.
    bounds_ = RECT{left, top, left + width, top + height};
    // No bit copying: under Wine, copying a child's bits inside a window that OpenGL draws on hangs.
    if (hwnd_) SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

std::string TControl::Caption() const {
    // Once the window exists it is the authority, since the user may have typed into it; caption_
    // holds only what SetCaption last set.
    if (!hwnd_) return caption_;
    int length = GetWindowTextLengthA(hwnd_);
    // One more byte for the terminating null, which the resize below drops again: a text of 3
    // characters reads into 4 bytes, then shrinks to 3. A failed read gives an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(hwnd_, &text[0], length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

void TControl::SetCaption(const std::string &text) {
    caption_ = text;
    if (hwnd_) SetWindowTextA(hwnd_, text.c_str());
    // AdjustSize measures caption_, so it has to come after the assignment above. It checks
    // AutoSize itself.
    if (auto *label = dynamic_cast<TLabel *>(this)) label->AdjustSize();
}

bool TControl::Enabled() const { return enabled_; }

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (hwnd_) EnableWindow(hwnd_, enabled);
}

bool TControl::Visible() const { return visible_; }

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

// ---- TWinControl --------------------------------------------------------------------------------------
HWND TWinControl::Handle() {
    if (hwnd_) return hwnd_;
    // Parents come first, because a child window needs its parent's handle. This call can run the
    // whole creation below for the parent, and with it for this control.
    HWND parentWindow = parent_ ? parent_->Handle() : nullptr;
    if (hwnd_) return hwnd_;  // the parent's window made its children, this one included
    CreateParams params{"STATIC", 0, 0};
    GetCreateParams(params);
    DWORD style = params.style | WS_CHILD | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
    hwnd_ = CreateWindowExA(params.exStyle, params.className, caption_.c_str(), style, bounds_.left, bounds_.top,
                            Width(), Height(), parentWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())),
                            internal::ModuleInstance(), nullptr);
    if (!hwnd_) throw Exception("Error creating window for '" + Name() + "'");
    // From here on FromHandle finds the control. The order of the next steps matters: the font is
    // set before AfterCreateHandle because a label measures its text with it, and hwnd_ is set
    // before the children are made so that their call to this Handle() returns at once.
    SetPropA(hwnd_, internal::kControlProp, this);
    if (TForm *form = ParentForm()) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form->Font()), FALSE);
    AfterCreateHandle();
    CreateChildWindows();
    AlignControls();
    return hwnd_;
}

void TWinControl::CreateChildWindows() {
    // Creation order is the tab order (and the order of the windows among their siblings).
    std::vector<TControl *> order = controls_;
    // Sorts a copy, so controls_ keeps the order of construction. Negative tab orders count as the
    // largest number and go last: 2, -1, 0 becomes 0, 2, -1. The stable sort keeps controls of
    // equal order as they were constructed.
    std::stable_sort(order.begin(), order.end(), [](TControl *a, TControl *b) {
        int ka = a->TabOrder < 0 ? 0x7fffffff : a->TabOrder, kb = b->TabOrder < 0 ? 0x7fffffff : b->TabOrder;
        return ka < kb;
    });
    // A form among the children is left out; its window is made when its own Handle() is called.
    for (TControl *child : order)
        if (dynamic_cast<TForm *>(child) == nullptr) child->Handle();
}

void TWinControl::AlignControls() {
    if (!hwnd_) return;
    for (TControl *child : controls_) {
        auto *panel = dynamic_cast<TPanel *>(child);
        if (panel && panel->Alignment == Align::Right) {
            // Only the width survives; position and height come from the parent. In a client area
            // of 400 by 300, a panel 120 wide goes to left 280, top 0, with height 300.
            int width = panel->Width();
            panel->SetBounds(ClientWidth() - width, 0, width, ClientHeight());
        }
    }
}

int TWinControl::ClientWidth() {
    RECT r{};
    GetClientRect(Handle(), &r);
    // A client rectangle starts at (0, 0), so its right edge is the width. Asking for it makes the
    // window if there is none yet.
    return r.right;
}

int TWinControl::ClientHeight() {
    RECT r{};
    GetClientRect(Handle(), &r);
    return r.bottom;
}

// ---- the controls -------------------------------------------------------------------------------------
void TLabel::GetCreateParams(CreateParams &p) { p = {"STATIC", SS_LEFT, 0}; }

void TLabel::AdjustSize() {
    // Without a window there is no font to measure with; AfterCreateHandle calls again once there
    // is one.
    if (!AutoSize || !hwnd_) return;
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
    SIZE size{};
    // An empty caption is measured as one space, so the label keeps the height of a line instead
    // of collapsing to nothing.
    GetTextExtentPoint32A(dc, caption_.empty() ? " " : caption_.c_str(),
                          caption_.empty() ? 1 : static_cast<int>(caption_.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TButton::GetCreateParams(CreateParams &p) {
    p = {"BUTTON", static_cast<DWORD>((Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP), 0};
}

void TButton::Click() {
    TForm *form = ParentForm();
    // The result is stored before OnClick runs, so the handler sees it and can still change it.
    // HandleAllocated is asked first because Handle() would otherwise create a window just to wake
    // a loop.
    if (form && ModalResult != mrNone) {
        form->ModalResult = ModalResult;
        if (form->HandleAllocated()) PostMessageA(form->Handle(), WM_NULL, 0, 0);  // wakes the modal loop
    }
    if (OnClick) Guarded([this] { OnClick(this); });
}

void TButton::Command(WORD notifyCode) {
    if (notifyCode == BN_CLICKED) Click();
}

void TEdit::GetCreateParams(CreateParams &p) { p = {"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE}; }

void TCheckBox::GetCreateParams(CreateParams &p) { p = {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0}; }

bool TCheckBox::Checked() const {
    // The window holds the current state once it exists; checked_ carries it before that.
    return hwnd_ ? SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED : checked_;
}

void TCheckBox::SetChecked(bool checked) {
    checked_ = checked;
    if (hwnd_) SendMessageA(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::AfterCreateHandle() { SetChecked(checked_); }

void TCheckBox::Command(WORD notifyCode) {
    if (notifyCode != BN_CLICKED) return;
    // BS_AUTOCHECKBOX has already flipped the mark when the click is reported, so the new state is
    // read back, not toggled here.
    checked_ = Checked();
    if (OnClick) Guarded([this] { OnClick(this); });
}

void TGroupBox::GetCreateParams(CreateParams &p) { p = {"BUTTON", BS_GROUPBOX, WS_EX_CONTROLPARENT}; }

void TGroupBox::AfterCreateHandle() {
    // The old procedure is stored before the new one is installed, so ContainerSubclassProc can
    // pass on messages from the first one it gets.
    SetPropA(hwnd_, kOldProcProp, reinterpret_cast<HANDLE>(GetWindowLongPtrA(hwnd_, GWLP_WNDPROC)));
    SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ContainerSubclassProc));
}

void TPanel::GetCreateParams(CreateParams &p) {
    // The class has to exist before Handle passes its name to CreateWindowExA.
    RegisterPanelClass();
    // WS_EX_CONTROLPARENT lets dialog-style Tab navigation go into the panel's children.
    p = {kPanelClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
}

void TListBox::GetCreateParams(CreateParams &p) {
    p = {"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
}

// Replays what was set before the window existed. The items go in before the selection, since an
// index can only be selected once its item is there; -1 selects nothing.
void TListBox::AfterCreateHandle() {
    if (ItemHeight > 0) SendMessageA(hwnd_, LB_SETITEMHEIGHT, 0, ItemHeight);
    for (const std::string &item : items_) SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void TListBox::AddItem(const std::string &text) {
    items_.push_back(text);
    if (hwnd_) SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TListBox::Clear() {
    items_.clear();
    itemIndex_ = -1;
    if (hwnd_) SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
}

int TListBox::ItemCount() const { return static_cast<int>(items_.size()); }

std::string TListBox::Item(int index) const {
    // An index out of range, -1 included, gives an empty string, so Item(ItemIndex()) works
    // without a selection.
    return index >= 0 && index < ItemCount() ? items_[static_cast<size_t>(index)] : std::string();
}

int TListBox::ItemIndex() const {
    if (!hwnd_) return itemIndex_;
    LRESULT sel = SendMessageA(hwnd_, LB_GETCURSEL, 0, 0);
    return sel == LB_ERR ? -1 : static_cast<int>(sel);
}

void TListBox::SetItemIndex(int index) {
    // Out of range means no selection: with 3 items, 2 is accepted and 3 becomes -1.
    itemIndex_ = index >= 0 && index < ItemCount() ? index : -1;
    if (hwnd_) SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void TListBox::Command(WORD notifyCode) {
    if (notifyCode == LBN_DBLCLK) {
        // The list reports double-clicks below its last item too: only one on an item counts.
        const DWORD at = GetMessagePos();
        // The message position is in screen coordinates. These macros keep the sign, which matters
        // on a monitor left of or above the primary one, where coordinates are negative.
        POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        ScreenToClient(hwnd_, &point);
        const LRESULT hit = SendMessageA(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
        if (HIWORD(hit) == 0 && OnDblClick) Guarded([this] { OnDblClick(this); });
        return;
    }
    if (notifyCode != LBN_SELCHANGE) return;
    // Brings the kept index in line with the user's choice before the handler runs.
    itemIndex_ = ItemIndex();
    if (OnClick) Guarded([this] { OnClick(this); });
}

TImage::TImage(TComponent *owner, TWinControl *parent) : TWinControl(owner, parent) {}
// Defined here because the header only forward-declares TBitmap ahead of TImage, and unique_ptr
// needs the complete type to delete it.
TImage::~TImage() = default;

void TImage::GetCreateParams(CreateParams &p) { p = {"STATIC", SS_OWNERDRAW, 0}; }

TCanvas *TImage::Canvas() {
    // The bitmap is made on first use, at the size the control has then; later calls return the
    // same canvas. Capturing this is sound because the control owns the picture and so outlives
    // its callback.
    if (!picture_) {
        picture_.reset(new TBitmap);
        picture_->SetWidth(Width());
        picture_->SetHeight(Height());
        picture_->Canvas()->OnChange = [this] {
            // No background erase: the picture is copied over it anyway, and erasing first would
            // flicker.
            if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
        };
    }
    return picture_->Canvas();
}

// Copies the picture into the control at its top left corner, unscaled. Before the first call to
// Canvas() there is no picture and nothing is drawn.
void TImage::DrawItem(const DRAWITEMSTRUCT &item) {
    if (picture_)
        BitBlt(item.hDC, 0, 0, picture_->Width(), picture_->Height(), picture_->Canvas()->Handle(), 0, 0, SRCCOPY);
}

}  // namespace formlib
