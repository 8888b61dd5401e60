// Modal showing and the keyboard handling of its message loop.
#include <vector>

#include "formlib/formlib.h"

namespace formlib {

namespace {
// Runs a form modally on the calling thread. ShowModal disables the thread's other visible
// windows, keeps their handles in Disabled, and pumps messages until ModalResult is set, the
// window is gone or the loop is told to quit. PreTranslate sees each message first and tries menu
// shortcuts, then Enter and Esc, then dialog navigation; what it declines is dispatched normally.
struct Disabled {
    HWND except;
    std::vector<HWND> windows;
};

// Records only windows it disabled itself, so one that was already disabled, perhaps by an outer
// modal form, stays so afterwards.
BOOL CALLBACK DisableWindow(HWND hwnd, LPARAM param) {
    auto *d = reinterpret_cast<Disabled *>(param);
    if (hwnd != d->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        d->windows.push_back(hwnd);
    }
    return TRUE;
}

// Under Wine a hide of a window that no window manager took (none runs) waits 2 s in the X driver for one to
// answer; a window no longer visible by its style is destroyed without a hide. What it covered is repainted, as
// a hide would.
void DropWindow(HWND h) {
    RECT covered{};
    GetWindowRect(h, &covered);
    SendMessageA(h, WM_SHOWWINDOW, FALSE, 0);
    SetWindowLongPtrA(h, GWL_STYLE, GetWindowLongPtrA(h, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
    DestroyWindow(h);
    RedrawWindow(nullptr, &covered, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool Usable(TButton *button) {
    return button && button->HandleAllocated() && IsWindowEnabled(button->Handle()) && IsWindowVisible(button->Handle());
}

// Enter clicks the focused button, else the default one; Esc the cancel button.
TButton *DialogKeyButton(TForm &form, WPARAM key) {
    if (key == VK_RETURN) {
        auto *focused = dynamic_cast<TButton *>(TControl::FromHandle(GetFocus()));
        if (focused && focused->ParentForm() == &form) return focused;
    }
    for (TComponent *c : form.Components()) {
        auto *button = dynamic_cast<TButton *>(c);
        if (button && Usable(button) && (key == VK_RETURN ? button->Default : button->Cancel)) return button;
    }
    return nullptr;
}
}  // namespace

bool PreTranslate(MSG &msg) {
    if (IsShortCut(msg)) return true;
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    auto *form = dynamic_cast<TForm *>(TControl::FromHandle(root));
    if (!form) return false;
    bool plain = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (msg.message == WM_KEYDOWN && plain && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        TButton *button = DialogKeyButton(*form, msg.wParam);
        // A focused button comes back from DialogKeyButton unchecked, and the result may be null,
        // so both are tested here. Without a usable button the key goes on to dialog navigation.
        if (Usable(button)) {
            button->Click();
            return true;
        }
    }
    // Tab and arrow navigation between the controls; keys for the form itself go to its handlers.
    return msg.hwnd != root && IsDialogMessageA(root, &msg);
}

TModalResult TForm::ShowModal() {
    HWND h = Handle();
    if (modal_ || IsWindowVisible(h)) throw Exception("Cannot make a visible window modal");
    HWND active = GetActiveWindow();
    Disabled disabled{h, {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    ModalResult = mrNone;
    modal_ = true;
    Show();
    HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
    SetFocus(first ? first : h);

    MSG msg;
    while (ModalResult == mrNone && IsWindow(h)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
            ModalResult = mrCancel;
            break;
        }
        if (!PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    TModalResult result = ModalResult != mrNone ? ModalResult : mrCancel;
    modal_ = false;
    // Enabled again before hiding, so activation can return to them.
    for (HWND w : disabled.windows)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    if (KeepsWindow || !IsWindow(h)) {
        Hide();
    } else {
        visible_ = false;
        DropWindow(h);
    }
    if (active && IsWindow(active)) SetActiveWindow(active);
    return result;
}

}  // namespace formlib
