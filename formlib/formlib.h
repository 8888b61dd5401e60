// The form library: a small stand-in for the VCL on Win32, only as large as cubrix's five forms need.
// Everything runs on the thread that made the first form (the user-interface thread), except TThread's body.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formlib/form_desc.h"

namespace formlib {

// ---- errors -------------------------------------------------------------------------------------------
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
    // A message that names something in any language (a file name): what() holds it in the ANSI code page,
    // Text() exactly, and the error report shows it exactly.
    explicit Exception(const std::wstring &message);
    // The exact text when one was given, else empty.
    const std::wstring &Text() const;

private:
    std::shared_ptr<const std::wstring> text_;  // shared, so copying the exception cannot throw
};
class EConvertError : public Exception { using Exception::Exception; };
class ERegistryException : public Exception { using Exception::Exception; };
class EFCreateError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };

// The caption of every message box the library shows for a problem: its own failures and the error report.
constexpr const char kMessageCaption[] = "Cubrix exception";
// The application's title: the base name of the process's program file, without its extension.
std::string ApplicationTitle();
// The standard error report: a message box (OK, error icon) with the error's text, captioned
// kMessageCaption (the host's title would not tell the user which part failed), owned by the thread's active
// window; the program goes on.
void ShowException(const std::exception &e);
// True while a box of the error report waits on this process's screen: its loop serves sent messages.
bool ErrorReportShowing();
// Runs f and reports whatever it throws; no exception leaves it. Every event and handler runs through it.
void Guarded(const std::function<void()> &f) noexcept;

// ---- conversions --------------------------------------------------------------------------------------
// The user's decimal separator (locale), '.' when it cannot be read.
char DecimalSeparator();
// Decimal text with the user's separator, optional sign and exponent, surrounding spaces allowed; a value
// beyond the double range is an error too.
// Throws EConvertError "'<text>' is not a valid floating point value", the text's start as
// number_text::ShortPrinted gives it.
double StrToFloat(const std::string &text);
// General format with 15 significant digits: fixed for decimal exponents e -3..15 (value = 0.ddd × 10^e),
// else d.dddE[-]x; "NAN", "INF", "-INF".
std::string FloatToStr(long double value);
std::string IntToStr(long long value);

// ---- the user-interface thread ----------------------------------------------------------------------
// The user-interface thread is the first thread that constructs a form or a thread object, or calls
// InitUIThread; a hidden message window made on it serves TThread::Synchronize. Later calls do nothing.
void InitUIThread();
bool IsUIThread();
// True on the user-interface thread while it runs a method handed to TThread::Synchronize: the thread that
// handed it over waits until it returns.
bool InSynchronizedCall();
// Runs work now, or, inside a synchronised call, once the outermost one has returned and released the thread
// that asked for it: work that waits for a thread (WaitFor, a thread's destruction) would otherwise wait for a
// thread that waits for the call. Work of the same owner not yet run is replaced (its latest form is what
// counts). Only on the user-interface thread.
void AfterSynchronizedCalls(const void *owner, std::function<void()> work);
// Drops owner's work not yet run (an owner going away).
void ForgetAfterSynchronizedCalls(const void *owner);

// ---- messages and events ------------------------------------------------------------------------------
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
typedef unsigned TShiftState;

enum : int { crDefault = 0, crArrow = -2 };

// "Ctrl+S", "Ctrl+Alt+S", "Shift+F5": the text a menu shows after a tab.
std::string ShortCutToText(unsigned short shortCut);

class TComponent;
typedef std::function<void(TComponent *sender)> TNotifyEvent;
typedef std::function<void(TComponent *sender, char &key)> TKeyPressEvent;
typedef std::function<void(TComponent *sender, TShiftState shift, int x, int y)> TMouseMoveEvent;

// A form's published methods, looked up by the names its description gives for events.
struct TPublishedMethod {
    const char *name;
    TNotifyEvent notify;        // OnClick, OnCreate, OnDestroy, OnShow, OnHide, OnPaint, OnResize
    TKeyPressEvent keyPress;    // OnKeyPress
    TMouseMoveEvent mouseMove;  // OnMouseMove
};
typedef std::vector<TPublishedMethod> TPublishedMethods;

// One entry of a form's table: the method published under name, called on form. The method's signature
// picks the event kind it can be bound to.
template <class F> TPublishedMethod Publish(const char *name, F *form, void (F::*method)(TComponent *)) {
    return {name, [form, method](TComponent *sender) { (form->*method)(sender); }, nullptr, nullptr};
}
template <class F> TPublishedMethod Publish(const char *name, F *form, void (F::*method)(TComponent *, char &)) {
    return {name, nullptr, [form, method](TComponent *sender, char &key) { (form->*method)(sender, key); }, nullptr};
}
template <class F>
TPublishedMethod Publish(const char *name, F *form, void (F::*method)(TComponent *, TShiftState, int, int)) {
    return {name, nullptr, nullptr,
            [form, method](TComponent *sender, TShiftState shift, int x, int y) { (form->*method)(sender, shift, x, y); }};
}

// ---- components ---------------------------------------------------------------------------------------
class TComponent {
public:
    explicit TComponent(TComponent *owner);
    virtual ~TComponent();  // destroys owned components (through Free), last created first
    // The first step of the end, while the whole object still exists: Free runs it before the destructor.
    virtual void BeforeDestruction() {}
    TComponent *Owner() const { return owner_; }
    const std::string &Name() const { return name_; }
    void SetName(const std::string &name) { name_ = name; }
    TComponent *FindComponent(const std::string &name) const;
    // The owned component of that name and type; throws Exception when there is none.
    template <class T> T &Get(const std::string &name) const {
        T *found = dynamic_cast<T *>(FindComponent(name));
        if (!found) throw Exception("Component '" + name + "' not found in '" + name_ + "'");
        return *found;
    }
    const std::vector<TComponent *> &Components() const { return owned_; }
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

protected:
    void DestroyComponents();

private:
    TComponent *owner_;
    std::string name_;
    std::vector<TComponent *> owned_;
};

// Ends a component in two steps as it was made in two: BeforeDestruction, then delete. Null does nothing.
void Free(TComponent *component);
// For a std::unique_ptr that owns a component.
struct TFreeComponent {
    void operator()(TComponent *component) const { Free(component); }
};

// Drawing on a device context; OnChange runs after each drawing operation.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual HDC Handle() = 0;
    COLORREF BrushColor = RGB(255, 255, 255);
    RECT ClipRect();
    void FillRect(const RECT &r);  // with the brush colour
    void MoveTo(int x, int y);
    void LineTo(int x, int y);     // default pen: black, width 1
    std::function<void()> OnChange;
};

class TWinControl;
class TForm;

// Every control is a real child window, made with its parent's window; every property works before and after.
class TControl : public TComponent {
public:
    TControl(TComponent *owner, TWinControl *parent);
    ~TControl() override;
    TWinControl *Parent() const { return parent_; }
    virtual HWND Handle() = 0;  // made when first needed
    bool HandleAllocated() const { return hwnd_ != nullptr; }
    // Position and size in pixels of the screen (descriptions are scaled at load).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    std::string Caption() const;
    void SetCaption(const std::string &text);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    virtual void SetVisible(bool visible);
    int TabOrder = -1;  // -1: not a tab stop
    TNotifyEvent OnClick;
    // The form the control sits on (itself for a form).
    TForm *ParentForm();
    // The control that owns a window of the form library, or nullptr.
    static TControl *FromHandle(HWND hwnd);

protected:
    friend class TWinControl;
    friend class TForm;
    struct CreateParams {
        const char *className;
        DWORD style, exStyle;
    };
    virtual void GetCreateParams(CreateParams &params) = 0;
    virtual void AfterCreateHandle() {}  // pushes state kept meanwhile into the new window
    virtual void Command(WORD notifyCode) {}      // WM_COMMAND from this control
    virtual void DrawItem(const DRAWITEMSTRUCT &) {}  // WM_DRAWITEM for this control
    void ForgetHandle();  // the window went with its parent's
    // Takes what the user changed in the window (text, selection, check) while it is still there, for the
    // window a later showing makes anew.
    virtual void KeepWindowState();
    HWND hwnd_ = nullptr;
    TWinControl *parent_;
    RECT bounds_{};
    std::string caption_;
    bool enabled_ = true, visible_ = true;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    HWND Handle() override;
    int ClientWidth();
    int ClientHeight();
    const std::vector<TControl *> &Controls() const { return controls_; }

protected:
    friend class TControl;
    void CreateChildWindows();  // in tab order
    void AlignControls();       // right-aligned panels keep their width at the right edge
    std::vector<TControl *> controls_;
};

class TLabel : public TWinControl {  // a STATIC child window; its text is readable with GetWindowText
public:
    using TWinControl::TWinControl;
    bool AutoSize = false;  // width and height follow the caption (descriptions with width 0)
    void AdjustSize();

protected:
    void GetCreateParams(CreateParams &params) override;
    void AfterCreateHandle() override { AdjustSize(); }
};
class TButton : public TWinControl {
public:
    using TWinControl::TWinControl;
    TModalResult ModalResult = mrNone;  // given to the form when clicked: ends its modal showing
    bool Default = false, Cancel = false;  // Enter / Esc in the modal showing
    void Click();

protected:
    void GetCreateParams(CreateParams &params) override;
    void Command(WORD notifyCode) override;
};
class TEdit : public TWinControl {
public:
    using TWinControl::TWinControl;
    std::string Text() const { return Caption(); }
    void SetText(const std::string &text) { SetCaption(text); }

protected:
    void GetCreateParams(CreateParams &params) override;
};
class TCheckBox : public TWinControl {
public:
    using TWinControl::TWinControl;
    bool Checked() const;
    void SetChecked(bool checked);  // does not fire OnClick

protected:
    void GetCreateParams(CreateParams &params) override;
    void AfterCreateHandle() override;
    void KeepWindowState() override;
    void Command(WORD notifyCode) override;
    bool checked_ = false;
};
class TGroupBox : public TWinControl {  // its children are child windows of the group box
public:
    using TWinControl::TWinControl;

protected:
    void GetCreateParams(CreateParams &params) override;
    void AfterCreateHandle() override;
};
class TPanel : public TWinControl {
public:
    using TWinControl::TWinControl;
    Align Alignment = Align::None;  // Right: keeps its width at the right edge of its parent

protected:
    void GetCreateParams(CreateParams &params) override;
};
class TListBox : public TWinControl {  // single selection; OnClick when the selection changes
public:
    using TWinControl::TWinControl;
    int ItemHeight = 0;  // 0: the system's
    TNotifyEvent OnDblClick;  // a double-click on an item (not on the empty space below the items)
    void AddItem(const std::string &text);
    void Clear();
    int ItemCount() const;
    std::string Item(int index) const;
    int ItemIndex() const;  // -1: none
    void SetItemIndex(int index);

protected:
    void GetCreateParams(CreateParams &params) override;
    void AfterCreateHandle() override;
    void KeepWindowState() override;
    void Command(WORD notifyCode) override;
    std::vector<std::string> items_;
    int itemIndex_ = -1;
};
class TBitmap;
class TImage : public TWinControl {
public:
    TImage(TComponent *owner, TWinControl *parent);
    ~TImage() override;
    bool Transparent = false;  // kept for the descriptions; the picture is always drawn opaque
    TCanvas *Canvas();  // a bitmap of the image's size, shown by the control

protected:
    void GetCreateParams(CreateParams &params) override;
    void DrawItem(const DRAWITEMSTRUCT &item) override;
    std::unique_ptr<TBitmap> picture_;
};

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent *owner);
    std::string Caption;
    unsigned short ShortCut = 0;  // scCtrl 0x4000 | scAlt 0x8000 | scShift 0x2000 | virtual-key code
    TNotifyEvent OnClick;
    void Click();  // runs OnClick (guarded)
    std::vector<TMenuItem *> Items;  // sub-items, in order
    UINT Command() const { return command_; }
    // The check mark before the caption; shown at once in a menu already made.
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

private:
    friend class TMainMenu;
    UINT command_;
    bool checked_ = false;
    // The popup the item was last put in, for its check mark.
    HMENU popup_ = nullptr;
};
class TMainMenu : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TMenuItem *> Items;  // the menu bar's entries, in order
    HMENU CreateHandle();            // a new menu bar; the form's window owns and destroys it
    TMenuItem *FindItem(UINT command) const;
    TMenuItem *FindShortCut(unsigned short shortCut) const;

private:
    static HMENU BuildPopup(const std::vector<TMenuItem *> &items, HMENU menu);
};

class TSaveDialog : public TComponent {
public:
    using TComponent::TComponent;
    std::string DefaultExt, Filter;  // Filter as "Text|*.ext|Text|*.*"
    std::wstring FileName;           // exactly as chosen, in any language
    int FilterIndex = 1;             // the filter entry offered first and, after Execute, the one chosen (from 1)
    bool Execute();  // the system's save dialog, owned by the active window; false when cancelled
};

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    void SetWidth(int w);
    void SetHeight(int h);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bits_; }  // 16, 24 or 32: the display's depth, 24 for other depths
    TCanvas *Canvas();  // its Handle() is a memory DC holding the bitmap
    // At 32 bits a pixel, the fourth byte of every pixel 255: GDI's drawing leaves it 0 where a copy from a
    // DirectDraw surface sets it, and viewers that read it would show GDI's parts as holes.
    void MakeOpaque();
    // Writes a Windows bitmap under exactly fileName; throws EFCreateError "Cannot create file "<name>".
    // <reason>" when it cannot be made, and EWriteError "Cannot write file "<name>". <reason>" when it cannot be
    // written whole (a full disk), after removing the part written.
    void SaveToFile(const std::wstring &fileName);
    // The same picture as a PNG file, written by the system's image encoder; the same exceptions, the second
    // also when the encoder fails.
    void SaveToPngFile(const std::wstring &fileName);
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

private:
    void Recreate();
    class BitmapCanvas;
    std::unique_ptr<BitmapCanvas> canvas_;
    HBITMAP bitmap_ = nullptr, old_ = nullptr;
    void *pixels_ = nullptr;
    int width_ = 0, height_ = 0, bits_ = 24;
};

// ---- forms --------------------------------------------------------------------------------------------
// Checks a keyboard message for a menu shortcut of the form it is for (the form or one of its children);
// a match runs the item's OnClick and the key is swallowed (true).
bool IsShortCut(MSG &msg);
// What the modal loop does before dispatching: shortcuts, Enter (the focused or the default button),
// Esc (the cancel button), Tab between controls. True when the message was used up. A host's own loop
// may call it too.
bool PreTranslate(MSG &msg);

class TForm : public TWinControl {
public:
    // Builds the form and its components from the description, binding events to published methods by name
    // (an unknown name throws Exception). The window is made when first needed (Handle(), Canvas(), Show);
    // a form owned by another form is an owned window of it. OnCreate runs after the derived constructor's
    // body: call AfterConstruction() at its end.
    TForm(TComponent *owner, const FormDesc &desc, TPublishedMethods published);
    ~TForm() override;  // destroys the owned components, then the window
    void AfterConstruction();
    // Runs OnDestroy once, while the derived form is whole (Free and an owner's end call it first).
    void BeforeDestruction() override;

    HWND Handle() override;
    // Every window message arrives here; the default handles what the form library needs and passes the rest
    // to DefWindowProc. The first showing after construction always delivers a WM_SIZE here.
    virtual void Dispatch(TMessage &message);

    // Disables the thread's other visible windows, shows the form and runs the message loop until ModalResult
    // is set (a button with a modal result, the close box: mrCancel, or a handler), then hides the form: its
    // window is destroyed, unless KeepsWindow, and made anew by the next showing.
    TModalResult ShowModal();
    // The window outlives a modal showing (e.g. a device is bound to it).
    bool KeepsWindow = false;
    void Show();   // non-modal; brings it to the front if shown
    // Shown and on top like Show, but the active window keeps the keyboard (for tool windows).
    void ShowNoActivate();
    void Hide();
    void Close();  // a modal showing ends with mrCancel; otherwise hides
    void SetVisible(bool visible) override;
    TModalResult ModalResult = mrNone;

    int Cursor = crDefault;  // screen cursor id shown over the client area
    TCanvas *Canvas();       // the window's own device context (the class has CS_OWNDC)
    POINT ClientOrigin();    // client (0, 0) in screen coordinates
    void Invalidate();
    void Repaint();          // paints at once if shown
    TMainMenu *Menu() const { return menu_; }
    HFONT Font() const { return font_; }

    TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnPaint, OnResize;
    TKeyPressEvent OnKeyPress;
    TMouseMoveEvent OnMouseMove;

protected:
    void GetCreateParams(CreateParams &params) override;

private:
    class WindowCanvas;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Build(const FormDesc &desc, const TPublishedMethods &published);
    void Place();
    void DeliverFirstSize();
    void DefaultHandler(TMessage &message);
    void Activated(TMessage &message);
    FormDesc desc_;
    HWND focusedChild_ = nullptr;  // the control that had the keyboard when the form was last left
    TMainMenu *menu_ = nullptr;
    HFONT font_ = nullptr;
    std::unique_ptr<WindowCanvas> canvas_;
    bool modal_ = false;
    bool sizedSinceConstruction_ = false;
    bool shownOnce_ = false;
    bool constructed_ = false;
};

// ---- the rest of the VCL the system uses --------------------------------------------------------------
// The screen's cursor table: slot numbers to cursor handles (crArrow and crDefault are built in).
class TScreen {
public:
    HCURSOR Cursor(int id) const;
    void SetCursor(int id, HCURSOR cursor);
};
TScreen &Screen();
// A cursor from a .cur file given by its full path, of any length (the system's own loading stops at
// MAX_PATH); null when the file cannot be read or holds no cursor.
HCURSOR LoadCursorFile(const std::wstring &fullPath);

class TRegistry {
public:
    TRegistry();  // root HKEY_CURRENT_USER
    ~TRegistry();
    HKEY RootKey = HKEY_CURRENT_USER;
    bool OpenKeyReadOnly(const std::string &key);
    bool OpenKey(const std::string &key, bool canCreate);
    void CloseKey();
    // Keys are paths from RootKey (a leading backslash is allowed). OpenKey: read and write access, without
    // creating unless canCreate. ReadString: "" when no key is open or the value does not exist; throws
    // ERegistryException "Invalid data type for '<name>'" when the value is not a string.
    std::string ReadString(const std::string &name);
    // Throws ERegistryException "Failed to set data for '<name>'" when no key is open or the write fails.
    void WriteString(const std::string &name, const std::string &value);
    // For readers that must not raise: false, with the outputs untouched, when no key is open or the value is
    // missing or of another type. ReadText takes REG_SZ and REG_EXPAND_SZ (expandable tells which) in UTF-16, so
    // a text in any language comes through exactly; only running out of memory raises (std::bad_alloc).
    bool ReadText(const std::string &name, std::wstring &value, bool &expandable);
    // ReadDword takes a REG_DWORD of four bytes; any other size counts as another type.
    bool ReadDword(const std::string &name, DWORD &value) noexcept;
    // Throws as WriteString does.
    void WriteDword(const std::string &name, DWORD value);
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

private:
    HKEY current_ = nullptr;
};

// A thread whose body calls Synchronize to run work on the user-interface thread.
// The thread is made suspended and, unless createSuspended, started as soon as the user-interface thread
// handles messages (or by Start/WaitFor), so Execute never runs before the derived constructor is done.
// A derived class whose Execute uses members with destructors calls Terminate(); WaitFor(); in its own
// destructor. An exception escaping Execute ends the thread quietly.
class TThread {
public:
    explicit TThread(bool createSuspended);
    // Sets the stop request and waits for the end, serving synchronised calls meanwhile; a thread never
    // started ends without running Execute. This wait and WaitFor's never run inside a synchronised call
    // (AfterSynchronizedCalls puts them off): the thread may be the one waiting for that call.
    virtual ~TThread();
    void Start();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void WaitFor();  // same wait as the destructor, without destroying
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

protected:
    virtual void Execute() = 0;
    // Runs method on the user-interface thread (inside Guarded) and waits for it to return; on that thread
    // itself it runs at once.
    void Synchronize(const std::function<void()> &method);

private:
    static unsigned __stdcall ThreadProc(void *self);
    HANDLE handle_ = nullptr;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> started_{false};
    std::atomic<bool> skipExecute_{false};
};

}  // namespace formlib
