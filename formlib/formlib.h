// formlib: a small stand-in for the VCL on Win32, only as large as cubrix's five forms need.
// Everything runs on the thread that made the first form (the user-interface thread), except TThread's body.
#pragma once
#include <windows.h>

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
};
class EConvertError : public Exception { using Exception::Exception; };
class ERegistryException : public Exception { using Exception::Exception; };
class EFCreateError : public Exception { using Exception::Exception; };

// The application's title: the base name of the process's program file, without its extension.
std::string ApplicationTitle();
// The standard error report: a message box (OK, error icon) with the error's text and the application's
// title as caption, owned by the thread's active window; the program goes on.
void ShowException(const std::exception &e);
// Runs f and reports whatever it throws; no exception leaves it. Every event and handler runs through it.
void Guarded(const std::function<void()> &f) noexcept;

// ---- conversions --------------------------------------------------------------------------------------
// The user's decimal separator (locale), '.' when it cannot be read.
char DecimalSeparator();
// Decimal text with the user's separator, optional sign and exponent, surrounding blanks allowed.
// Throws EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(const std::string &text);
// General format with 15 significant digits: fixed for decimal exponents -3..15, else d.dddE[-]x.
std::string FloatToStr(long double value);
std::string IntToStr(long long value);

// ---- messages and events ------------------------------------------------------------------------------
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
typedef unsigned TShiftState;

enum : int { mrNone = 0, mrOk = 1, mrCancel = 2 };
typedef int TModalResult;

enum : int { crDefault = 0, crArrow = -2 };

class TComponent;
typedef std::function<void(TComponent *sender)> TNotifyEvent;
typedef std::function<void(TComponent *sender, char &key)> TKeyPressEvent;
typedef std::function<void(TComponent *sender, TShiftState shift, int x, int y)> TMouseMoveEvent;

// A form's published methods, looked up by the names its description gives for events.
struct TPublishedMethod {
    const char *name;
    TNotifyEvent notify;      // OnClick, OnCreate, OnDestroy, OnShow, OnHide, OnPaint, OnResize
    TKeyPressEvent keyPress;  // OnKeyPress
    TMouseMoveEvent mouseMove;  // OnMouseMove
};
typedef std::vector<TPublishedMethod> TPublishedMethods;

// ---- components ---------------------------------------------------------------------------------------
class TComponent {
public:
    explicit TComponent(TComponent *owner);
    virtual ~TComponent();  // destroys owned components, last created first
    TComponent *Owner() const { return owner_; }
    const std::string &Name() const { return name_; }
    void SetName(const std::string &name) { name_ = name; }
    TComponent *FindComponent(const std::string &name) const;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

private:
    TComponent *owner_;
    std::string name_;
    std::vector<TComponent *> owned_;
};

class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual HDC Handle() = 0;
    COLORREF BrushColor = RGB(255, 255, 255);
    RECT ClipRect() ;
    void FillRect(const RECT &r);  // with the brush colour
    void MoveTo(int x, int y);
    void LineTo(int x, int y);     // default pen: black, width 1
};

class TWinControl;

class TControl : public TComponent {
public:
    TControl(TComponent *owner, TWinControl *parent);
    TWinControl *Parent() const { return parent_; }
    virtual HWND Handle() = 0;  // made when first needed
    bool HandleAllocated() const;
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
    void SetVisible(bool visible);
    TNotifyEvent OnClick;

protected:
    HWND hwnd_ = nullptr;
    TWinControl *parent_;
    RECT bounds_{};
    std::string caption_;
    bool enabled_ = true, visible_ = true;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;
    int ClientWidth();
    int ClientHeight();
};

class TLabel : public TWinControl { /* a STATIC child window; its text is readable with GetWindowText */ };
class TButton : public TWinControl {
public:
    TModalResult ModalResult = mrNone;
    bool Default = false, Cancel = false;
};
class TEdit : public TWinControl {
public:
    std::string Text() const;
    void SetText(const std::string &text);
};
class TCheckBox : public TWinControl {
public:
    bool Checked() const;
    void SetChecked(bool checked);
};
class TGroupBox : public TWinControl {};
class TPanel : public TWinControl {};  // may be aligned to the right edge of its parent
class TListBox : public TWinControl {
public:
    void AddItem(const std::string &text);
    int ItemCount() const;
    std::string Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
};
class TImage : public TWinControl {
public:
    TCanvas *Canvas();  // a bitmap of the image's size, shown by the control
};

class TMenuItem : public TComponent {
public:
    std::string Caption;
    unsigned short ShortCut = 0;  // scCtrl 0x4000 | scAlt 0x8000 | scShift 0x2000 | virtual-key code
    TNotifyEvent OnClick;
    void Click();
};
class TMainMenu : public TComponent {};

class TSaveDialog : public TComponent {
public:
    std::string DefaultExt, Filter, FileName;  // Filter as "Text|*.ext|Text|*.*"
    bool Execute();  // the system's save dialog; false when cancelled
};

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    void SetWidth(int w);
    void SetHeight(int h);
    int Width() const;
    int Height() const;
    TCanvas *Canvas();  // its Handle() is a memory DC holding the bitmap (display's colour depth)
    // Writes a Windows bitmap; throws EFCreateError when the file cannot be created.
    void SaveToFile(const std::string &fileName);
};

// ---- forms --------------------------------------------------------------------------------------------
class TForm : public TWinControl {
public:
    // Builds the form and its components from the description, binding events to published methods by name.
    // The window is made when first needed (Handle(), Canvas(), Show); OnCreate runs after the derived
    // constructor's body (call AfterConstruction() at its end).
    TForm(TComponent *owner, const FormDesc &desc, TPublishedMethods published);
    ~TForm() override;  // runs OnDestroy, then destroys the window and the owned components
    void AfterConstruction();

    HWND Handle() override;
    // Every window message arrives here; the default handles what the form library needs.
    virtual void Dispatch(TMessage &message);

    TModalResult ShowModal();
    void Show();   // non-modal; brings it to the front if shown
    void Hide();
    void Close();  // a modal showing ends with mrCancel; otherwise hides
    TModalResult ModalResult = mrNone;

    int Cursor = crDefault;  // screen cursor id shown over the client area
    TCanvas *Canvas();       // the window's own device context
    POINT ClientOrigin();    // client (0, 0) in screen coordinates
    void Invalidate();
    void Repaint();          // paints at once if shown

    TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnPaint, OnResize;
    TKeyPressEvent OnKeyPress;
    TMouseMoveEvent OnMouseMove;
};

// ---- the rest of the VCL the system uses --------------------------------------------------------------
// The screen's cursor table: slot numbers to cursor handles (crArrow and crDefault are built in).
class TScreen {
public:
    HCURSOR Cursor(int id) const;
    void SetCursor(int id, HCURSOR cursor);
};
TScreen &Screen();

class TRegistry {
public:
    TRegistry();  // root HKEY_CURRENT_USER
    ~TRegistry();
    HKEY RootKey = HKEY_CURRENT_USER;
    bool OpenKeyReadOnly(const std::string &key);
    bool OpenKey(const std::string &key, bool canCreate);
    void CloseKey();
    bool ValueExists(const std::string &name);
    // Keys are paths from RootKey (a leading backslash is allowed). OpenKey: read and write access, without
    // creating unless canCreate. ReadString: "" when no key is open or the value does not exist; throws
    // ERegistryException "Invalid data type for '<name>'" when the value is not a string.
    std::string ReadString(const std::string &name);
    // Throws ERegistryException "Failed to set data for '<name>'" when no key is open or the write fails.
    void WriteString(const std::string &name, const std::string &value);
    DWORD DataType(const std::string &name);  // REG_NONE when missing
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

private:
    HKEY current_ = nullptr;
};

enum : int { faReadOnly = 1, faHidden = 2, faSysFile = 4, faVolumeID = 8, faDirectory = 16, faArchive = 32 };
struct TSearchRec {
    std::string Name;
    int Attr = 0;
    HANDLE handle = INVALID_HANDLE_VALUE;
    int mask = 0;
};
// Entries that carry hidden, system, directory or volume attributes match only when the mask holds them.
int FindFirst(const std::string &pattern, int attr, TSearchRec &rec);  // 0 when found
int FindNext(TSearchRec &rec);
void FindClose(TSearchRec &rec);

// A thread whose body calls Synchronize to run work on the user-interface thread.
class TThread {
public:
    explicit TThread(bool createSuspended);
    // Sets the stop request and waits for the end, serving synchronised calls meanwhile.
    virtual ~TThread();
    void Start();
    void Terminate();
    bool Terminated() const;
    void WaitFor();  // same wait as the destructor, without destroying

protected:
    virtual void Execute() = 0;
    // Runs method on the user-interface thread and waits for it to return.
    void Synchronize(const std::function<void()> &method);
};

}  // namespace formlib
