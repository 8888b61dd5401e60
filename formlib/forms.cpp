// Forms: built from their descriptions, with a window whose messages all pass through Dispatch.
#include <windowsx.h>

#include "formlib/formlib.h"
#include "formlib/fp_settings.h"
#include "formlib/internal.h"

namespace formlib {

namespace {
// Handle registers the window class under this name and GetCreateParams asks for it, so both must
// keep using this one constant.
const char kFormClass[] = "FormlibForm";

// Falls back to 96 when the device reports nothing usable, so Scale never divides by zero.
int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ppi > 0 ? ppi : 96;
}

// The first entry with the exact name wins, and entries without a name are skipped. The result
// refers into the caller's table, so it must not outlive it.
const TPublishedMethod &Published(const TPublishedMethods &published, const char *name, const char *form) {
    for (const TPublishedMethod &m : published)
        if (m.name && lstrcmpA(m.name, name) == 0) return m;
    throw Exception(std::string("Method '") + name + "' is not published by '" + form + "'");
}

// A null name means the event stays unbound. A name missing from the table, or one whose entry has
// no notify handler, throws, so a bad description fails while the form is being built.
TNotifyEvent Notify(const TPublishedMethods &published, const char *name, const char *form) {
    if (!name) return nullptr;
    const TPublishedMethod &m = Published(published, name, form);
    if (!m.notify) throw Exception(std::string("Method '") + name + "' has the wrong kind");
    return m.notify;
}

// Sizes of a description, from its pixels per inch to the screen's.
struct Scale {
    // A description without pixels per inch counts as designed for this screen, giving a factor of
    // one. The initialiser of designed reads screen, so screen must stay declared before it.
    explicit Scale(const FormDesc &desc)
        : screen(ScreenPixelsPerInch()), designed(desc.pixelsPerInch > 0 ? desc.pixelsPerInch : screen) {}
    // MulDiv rounds to the nearest pixel: designed at 96 and shown at 120, 10 becomes 12.5 and so
    // 13.
    int operator()(int v) const { return MulDiv(v, screen, designed); }
    int screen, designed;
};

// The sign of fontHeight survives scaling, and it matters to Windows: positive is the cell height,
// negative the character height. The caller owns the font; the form deletes it in its destructor.
HFONT MakeFont(const FormDesc &desc, const Scale &scale) {
    return CreateFontA(scale(desc.fontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       desc.fontName ? desc.fontName : "MS Sans Serif");
}

// A control of the description's kind in container, with what only that kind has; nullptr for the kinds
// that are no controls.
TControl *MakeControl(TForm &form, TWinControl *container, const ComponentDesc &c, const Scale &scale) {
    switch (c.kind) {
    case Kind::Label: {
        auto *label = new TLabel(&form, container);
        // A described width of zero asks the label to size itself.
        label->AutoSize = c.width == 0;
        return label;
    }
    case Kind::Button: {
        auto *button = new TButton(&form, container);
        button->ModalResult = c.modalResult;
        button->Default = c.isDefault;
        button->Cancel = c.isCancel;
        return button;
    }
    case Kind::Edit: return new TEdit(&form, container);
    case Kind::CheckBox: return new TCheckBox(&form, container);
    case Kind::GroupBox: return new TGroupBox(&form, container);
    case Kind::Panel: {
        auto *panel = new TPanel(&form, container);
        panel->Alignment = c.align;
        return panel;
    }
    case Kind::ListBox: {
        auto *list = new TListBox(&form, container);
        // A height that is not positive becomes 0 unscaled, so zero is the one value that means no
        // height was given.
        list->ItemHeight = c.itemHeight > 0 ? scale(c.itemHeight) : 0;
        return list;
    }
    case Kind::Image: {
        auto *image = new TImage(&form, container);
        image->Transparent = c.transparent;
        return image;
    }
    default: return nullptr;
    }
}

// The menus and the save dialog: components without a window of their own.
void MakeNonControl(TForm &form, TComponent *parent, const ComponentDesc &c, const TPublishedMethods &published,
                    const char *formName) {
    switch (c.kind) {
    case Kind::MainMenu: new TMainMenu(&form); break;
    case Kind::MenuItem: {
        auto *item = new TMenuItem(&form);
        item->Caption = c.caption ? c.caption : "";
        item->ShortCut = c.shortCut;
        item->OnClick = Notify(published, c.onClick, formName);
        // Items are appended in description order. A null parent fails both casts as well, so an
        // item without a parent ends in the exception.
        if (auto *menu = dynamic_cast<TMainMenu *>(parent))
            menu->Items.push_back(item);
        else if (auto *owner = dynamic_cast<TMenuItem *>(parent))
            owner->Items.push_back(item);
        else
            throw Exception(std::string("Menu item '") + c.name + "' needs a menu or an item as parent");
        break;
    }
    case Kind::SaveDialog: {
        auto *dialog = new TSaveDialog(&form);
        dialog->DefaultExt = c.defaultExt ? c.defaultExt : "";
        dialog->Filter = c.filter ? c.filter : "";
        break;
    }
    default: break;
    }
}

// Makes the described component, owned by the form and named; the control, for the caller to place, or
// nullptr when it is none.
TControl *MakeComponent(TForm &form, const ComponentDesc &c, const TPublishedMethods &published,
                        const char *formName, const Scale &scale) {
    // Components get their names one by one as they are made, so a parent must stand before its
    // children in the description.
    TComponent *parent = c.parent ? form.FindComponent(c.parent) : nullptr;
    if (c.parent && !parent) throw Exception(std::string("Parent '") + c.parent + "' of '" + c.name + "' not found");
    // Without a named parent the form itself is the container. A parent that is no window control,
    // such as a menu, leaves container null; that is right for menu items and refused for controls
    // below.
    TWinControl *container = parent ? dynamic_cast<TWinControl *>(parent) : &form;
    TControl *control = MakeControl(form, container, c, scale);
    if (!control) MakeNonControl(form, parent, c, published, formName);
    // Relies on the component just constructed having been added at the end of the form's list;
    // nothing else may be added to it in between.
    form.Components().back()->SetName(c.name ? c.name : "");
    if (control && !container)
        throw Exception(std::string("Parent '") + c.parent + "' of '" + c.name + "' holds no controls");
    return control;
}

// The form's own events, bound by the names the description gives.
void BindFormEvents(TForm &form, const FormDesc &desc, const TPublishedMethods &published) {
    form.OnCreate = Notify(published, desc.onCreate, desc.name);
    form.OnDestroy = Notify(published, desc.onDestroy, desc.name);
    form.OnShow = Notify(published, desc.onShow, desc.name);
    form.OnHide = Notify(published, desc.onHide, desc.name);
    form.OnPaint = Notify(published, desc.onPaint, desc.name);
    form.OnResize = Notify(published, desc.onResize, desc.name);
    if (desc.onKeyPress) {
        // Key and mouse handlers have signatures of their own, so they can't go through Notify;
        // the same rule holds, that an entry of another kind throws.
        form.OnKeyPress = Published(published, desc.onKeyPress, desc.name).keyPress;
        if (!form.OnKeyPress) throw Exception(std::string("Method '") + desc.onKeyPress + "' has the wrong kind");
    }
    if (desc.onMouseMove) {
        form.OnMouseMove = Published(published, desc.onMouseMove, desc.name).mouseMove;
        if (!form.OnMouseMove) throw Exception(std::string("Method '") + desc.onMouseMove + "' has the wrong kind");
    }
}

// The message carries the buttons, Shift and Ctrl but not Alt, which is read from the keyboard
// state, where a negative value means down. A left drag with Shift gives ssLeft | ssShift.
TShiftState MouseShift(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    return shift;
}
}  // namespace

// The window's own device context: the class has CS_OWNDC, so it stays the same and needs no release.
class TForm::WindowCanvas : public TCanvas {
public:
    explicit WindowCanvas(TForm *form) : form_(form) {}
    // Asking for the canvas handle creates the window if the form has none yet.
    HDC Handle() override { return GetDC(form_->Handle()); }

private:
    TForm *form_;
};

// Build only fills in fields and components; the window itself waits for the first call of Handle.
TForm::TForm(TComponent *owner, const FormDesc &desc, TPublishedMethods published)
    : TWinControl(owner, nullptr), desc_(desc), canvas_(new WindowCanvas(this)) {
    InitUIThread();
    visible_ = false;
    Build(desc, published);
}

// The handler is moved out and cleared before it runs, so a second call, such as the one from the
// destructor, finds nothing and OnDestroy runs at most once.
void TForm::BeforeDestruction() {
    if (!OnDestroy) return;
    TNotifyEvent onDestroy = std::move(OnDestroy);
    OnDestroy = nullptr;
    Guarded([&] { onDestroy(this); });
}

TForm::~TForm() {
    // A form deleted without Free still gets its OnDestroy, if late.
    BeforeDestruction();
    // The handlers belong to the derived form, which is gone by now.
    OnCreate = OnDestroy = OnShow = OnHide = OnPaint = OnResize = nullptr;
    OnKeyPress = nullptr;
    OnMouseMove = nullptr;
    // Components go while the form's window still exists, since DestroyWindow would take their
    // child windows with it. It also sends messages back through WindowProc, which is why the
    // handlers were cleared first. The font goes last, after the windows that may use it.
    DestroyComponents();
    if (hwnd_) DestroyWindow(hwnd_);
    if (font_) DeleteObject(font_);
}

void TForm::AfterConstruction() {
    // Set before OnCreate, so a WM_SIZE caused by that handler already counts as delivered in
    // WindowProc.
    constructed_ = true;
    if (OnCreate) Guarded([this] { OnCreate(this); });
}

void TForm::Build(const FormDesc &desc, const TPublishedMethods &published) {
    const Scale scale(desc);
    SetName(desc.name ? desc.name : "");
    caption_ = desc.caption ? desc.caption : "";
    font_ = MakeFont(desc, scale);
    for (int i = 0; i < desc.componentCount; ++i) {
        const ComponentDesc &c = desc.components[i];
        if (TControl *control = MakeComponent(*this, c, published, desc.name, scale)) {
            // Edges are scaled, not widths, so neighbours still meet. From 96 to 120, a control at
            // 10 with width 10 spans 13 to 25, and one starting at 20 starts at 25; scaling the
            // width alone would give 13 + 13 = 26, an overlap.
            control->bounds_ = RECT{scale(c.left), scale(c.top), scale(c.left + c.width), scale(c.top + c.height)};
            control->caption_ = c.caption ? c.caption : "";
            control->TabOrder = c.tabOrder;
            control->enabled_ = c.enabled;
            control->visible_ = c.visible;
            control->OnClick = Notify(published, c.onClick, desc.name);
        }
    }
    // The menu is itself one of the components, so it can be looked up only after the loop.
    if (desc.menu) menu_ = &Get<TMainMenu>(desc.menu);
    BindFormEvents(*this, desc, published);

    // The outer rectangle at the designed place; a client size is grown by the frame of the border.
    RECT r{scale(desc.left), scale(desc.top), scale(desc.left + desc.width), scale(desc.top + desc.height)};
    if (desc.sizeIsClient) {
        CreateParams p{};
        GetCreateParams(p);
        AdjustWindowRectEx(&r, p.style, desc.menu != nullptr, p.exStyle);
        // Growing the frame moves the top left corner outwards. If left 100 became 92, the whole
        // rectangle moves right by 8, keeping the enlarged size but returning to the designed
        // place.
        OffsetRect(&r, scale(desc.left) - r.left, scale(desc.top) - r.top);
    }
    bounds_ = r;
}

// Build measures the border with these styles and Handle creates the window with them, so a change
// here keeps the client size and the real frame in step.
void TForm::GetCreateParams(CreateParams &p) {
    p.className = kFormClass;
    switch (desc_.border) {
    case Border::Sizeable: p.style = WS_OVERLAPPEDWINDOW; p.exStyle = 0; break;
    case Border::Dialog: p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU; p.exStyle = WS_EX_DLGMODALFRAME; break;
    case Border::SizeToolWin: p.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; p.exStyle = WS_EX_TOOLWINDOW; break;
    }
    // Keeps the form's own painting from drawing over its child controls.
    p.style |= WS_CLIPCHILDREN;
    // WS_EX_CONTROLPARENT lets dialog-style Tab navigation go into the form's children.
    p.exStyle |= WS_EX_CONTROLPARENT | (desc_.stayOnTop ? WS_EX_TOPMOST : 0);
}

// Creates the window on first use. WM_NCCREATE sets hwnd_ while CreateWindowExA is still running,
// so calls made from messages during creation return at once instead of creating a second window.
HWND TForm::Handle() {
    if (hwnd_) return hwnd_;
    static ATOM atom = 0;
    if (!atom) {
        WNDCLASSA wc{};
        // WindowCanvas depends on CS_OWNDC: it takes the device context again and again without
        // releasing it. CS_DBLCLKS makes the window receive double-click messages.
        wc.style = CS_OWNDC | CS_DBLCLKS;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = internal::ModuleInstance();
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kFormClass;
        atom = RegisterClassA(&wc);
    }
    CreateParams p{};
    GetCreateParams(p);
    // An owner form that has no window yet adopts this one when it gets its own.
    auto *ownerForm = dynamic_cast<TForm *>(Owner());
    HWND ownerWindow = ownerForm && ownerForm->HandleAllocated() ? ownerForm->hwnd_ : nullptr;
    int x = bounds_.left, y = bounds_.top, w = Width(), h = Height();
    if (desc_.placement == Placement::ScreenCenter) {
        // On a screen 1920 wide, a form 400 wide starts at 760. These metrics describe the primary
        // monitor.
        x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    } else if (desc_.placement == Placement::DefaultPosOnly) {
        x = y = CW_USEDEFAULT;
    }
    HMENU menu = menu_ ? menu_->CreateHandle() : nullptr;
    // The last argument brings the form to WindowProc, which stores the handle, so the return
    // value isn't needed. WS_VISIBLE is masked out because showing is left to Show and
    // ShowNoActivate.
    CreateWindowExA(p.exStyle, p.className, caption_.c_str(), p.style & ~WS_VISIBLE, x, y, w, h, ownerWindow, menu,
                    internal::ModuleInstance(), this);
    if (!hwnd_) {
        // A menu is destroyed along with its window, but here no window took it over.
        if (menu) DestroyMenu(menu);
        throw Exception("Error creating window for '" + Name() + "'");
    }
    if (!enabled_) EnableWindow(hwnd_, FALSE);
    for (TComponent *c : Components())
        if (auto *owned = dynamic_cast<TForm *>(c))
            if (owned->hwnd_) SetWindowLongPtrA(owned->hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(hwnd_));
    // Children need this window as their parent, and aligning comes after they exist.
    CreateChildWindows();
    AlignControls();
    return hwnd_;
}

LRESULT CALLBACK TForm::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages come in the host's own loop too, between showings and before the first.
    LibraryFpScope fp;
    TForm *form = nullptr;
    if (msg == WM_NCCREATE) {
        form = static_cast<TForm *>(reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetPropA(hwnd, internal::kControlProp, form);
    } else {
        form = dynamic_cast<TForm *>(FromHandle(hwnd));
    }
    if (!form) return DefWindowProcA(hwnd, msg, wParam, lParam);

    if (msg == WM_SIZE && form->constructed_) form->sizedSinceConstruction_ = true;
    // The children are still there while their parent gets WM_DESTROY.
    if (msg == WM_DESTROY) form->KeepWindowState();
    TMessage message{msg, wParam, lParam, 0};
    bool handled = false;
    Guarded([&] {
        form->Dispatch(message);
        handled = true;
    });
    if (!handled) message.Result = DefWindowProcA(hwnd, msg, wParam, lParam);

    if (msg == WM_WINDOWPOSCHANGED && !IsIconic(hwnd)) GetWindowRect(hwnd, &form->bounds_);
    if (msg == WM_NCDESTROY) {
        RemovePropA(hwnd, internal::kControlProp);
        form->ForgetHandle();
    }
    return message.Result;
}

void TForm::DefaultHandler(TMessage &m) { m.Result = DefWindowProcA(hwnd_, m.Msg, m.WParam, m.LParam); }

void TForm::Dispatch(TMessage &m) {
    switch (m.Msg) {
    case WM_SIZE:
        AlignControls();
        if (OnResize) Guarded([this] { OnResize(this); });
        return;
    case WM_MOUSEMOVE: {
        TShiftState shift = MouseShift(m.WParam);
        int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
        if (OnMouseMove) Guarded([&] { OnMouseMove(this, shift, x, y); });
        return;
    }
    case WM_CHAR: {
        char key = static_cast<char>(m.WParam);
        if (OnKeyPress) Guarded([&] { OnKeyPress(this, key); });
        if (key) DefaultHandler(m);
        return;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd_, &ps);
        if (OnPaint) Guarded([this] { OnPaint(this); });
        EndPaint(hwnd_, &ps);
        return;
    }
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(m.WParam) == hwnd_ && LOWORD(m.LParam) == HTCLIENT) {
            ::SetCursor(Screen().Cursor(Cursor));
            m.Result = TRUE;
            return;
        }
        break;
    case WM_COMMAND:
        if (m.LParam) {
            if (TControl *control = FromHandle(reinterpret_cast<HWND>(m.LParam))) control->Command(HIWORD(m.WParam));
        } else if (HIWORD(m.WParam) == 0 && menu_) {
            if (TMenuItem *item = menu_->FindItem(LOWORD(m.WParam))) item->Click();
        }
        return;
    case WM_DRAWITEM: {
        auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(m.LParam);
        if (TControl *control = FromHandle(item->hwndItem)) control->DrawItem(*item);
        m.Result = TRUE;
        return;
    }
    case WM_ACTIVATE:
        Activated(m);
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_SHOWWINDOW:
        DefaultHandler(m);
        if (m.LParam == 0) {
            visible_ = m.WParam != 0;
            TNotifyEvent &event = m.WParam ? OnShow : OnHide;
            if (event) Guarded([&] { event(this); });
        }
        return;
    default:
        break;
    }
    DefaultHandler(m);
}

// The keyboard comes back to the control that had it, as in a dialog: left to the default, it goes to the form
// itself after a message box or another window, and what the user types next is lost.
void TForm::Activated(TMessage &m) {
    HWND focus = GetFocus();
    if (LOWORD(m.WParam) == WA_INACTIVE) {
        if (focus && IsChild(hwnd_, focus)) focusedChild_ = focus;
        m.Result = 0;
        return;
    }
    HWND child = focusedChild_;
    if (!IsIconic(hwnd_) && child && IsChild(hwnd_, child) && IsWindowVisible(child) && IsWindowEnabled(child)) {
        if (focus != child) SetFocus(child);
        m.Result = 0;
        return;
    }
    DefaultHandler(m);
}

void TForm::Show() {
    HWND h = Handle();
    ShowWindow(h, SW_SHOW);
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetForegroundWindow(h);
    SetActiveWindow(h);
    if (!shownOnce_) {
        // Set before the size is delivered, so an OnResize that calls Show again doesn't deliver
        // it twice.
        shownOnce_ = true;
        DeliverFirstSize();
    }
}

// Like Show, but the active window keeps the focus; both share shownOnce_, so the first size is
// delivered by whichever comes first.
void TForm::ShowNoActivate() {
    HWND h = Handle();
    ShowWindow(h, SW_SHOWNOACTIVATE);
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!shownOnce_) {
        shownOnce_ = true;
        DeliverFirstSize();
    }
}

// Makes sure OnResize has run once by the first showing, even if no size change came after
// construction. The message is sent, not posted, so the handler has finished on return.
void TForm::DeliverFirstSize() {
    if (sizedSinceConstruction_) return;
    RECT r{};
    GetClientRect(hwnd_, &r);
    SendMessageA(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

// Never creates a window just to hide it. OnHide comes from the WM_SHOWWINDOW that ShowWindow
// causes, so a form already hidden raises none.
void TForm::Hide() {
    visible_ = false;
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void TForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

// The form is not destroyed in either case. A modal form is not hidden here either: it only gets
// its result.
void TForm::Close() {
    if (modal_) {
        ModalResult = mrCancel;
        PostMessageA(hwnd_, WM_NULL, 0, 0);  // wakes the modal loop
    } else {
        Hide();
    }
}

TCanvas *TForm::Canvas() { return canvas_.get(); }

POINT TForm::ClientOrigin() {
    POINT p{0, 0};
    ClientToScreen(Handle(), &p);
    return p;
}

void TForm::Invalidate() {
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void TForm::Repaint() {
    if (!hwnd_) return;
    // Marking the area invalid alone would leave painting until the message queue is otherwise
    // empty; UpdateWindow sends WM_PAINT at once, so OnPaint has run when this returns.
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
}

}  // namespace formlib
