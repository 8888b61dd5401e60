// What tests on a window thread share: bounded message pumping, the texts of windows and message boxes,
// pressing a button, a real resize, the screen's density and the child windows of a window.
// Header only, so a test of the form library alone can use it.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace harness {

// Translates and dispatches what is queued on this thread.
inline void PumpQueued() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Handles messages through pump until done() holds; false when timeoutMs passes first.
template <class F, class P = void (*)()>
bool PumpQueuedUntil(F done, DWORD timeoutMs = 20000, P pump = PumpQueued) {
    const DWORD start = GetTickCount();
    for (;;) {
        pump();
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Message boxes are dialogs of this class; their text is the static control kMessageBoxTextId.
constexpr const char kDialogClass[] = "#32770";
constexpr int kMessageBoxTextId = 0xFFFF;

// A window's text; "" for none.
inline std::string WindowCaption(HWND window) {
    char buffer[1024] = {};
    if (window) GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

inline std::string MessageBoxText(HWND box) { return WindowCaption(GetDlgItem(box, kMessageBoxTextId)); }

// A control's text of any length, asked of the control itself: GetWindowText of another process's window
// gives only its creation name.
inline std::string TextOf(HWND window) {
    std::string text(static_cast<size_t>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    text.resize(static_cast<size_t>(
        SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(&text[0]))));
    return text;
}

// A button pressed as a click on it does, whatever is under the mouse.
inline void Press(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

// The screen's density, 96 where the display gives none.
inline int ScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ppi > 0 ? ppi : 96;
}

// A real resize of a top-level window by dx, dy (its size message comes as from the user's drag), in place
// and behind no other window.
inline void GrowWindow(HWND window, int dx, int dy) {
    RECT outer;
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A child window as the user sees it: its class, its text and where it is on the screen.
struct ChildWindow {
    HWND hwnd;
    std::string cls, text;
    RECT screenRect;
};

// Out of memory ends the enumeration rather than crossing the system's callback.
inline BOOL CALLBACK AddChildWindow(HWND hwnd, LPARAM param) {
    try {
        ChildWindow c{hwnd, {}, {}, {}};
        char cls[64] = {}, text[256] = {};
        GetClassNameA(hwnd, cls, sizeof cls);
        GetWindowTextA(hwnd, text, sizeof text);
        c.cls = cls;
        c.text = text;
        GetWindowRect(hwnd, &c.screenRect);
        reinterpret_cast<std::vector<ChildWindow> *>(param)->push_back(c);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// Every child window of parent, at all depths, in the order EnumChildWindows gives them.
inline std::vector<ChildWindow> ChildWindows(HWND parent) {
    std::vector<ChildWindow> children;
    EnumChildWindows(parent, AddChildWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

// The text of the label nearest right of the label captioned caption in window (another process's too), as
// the information window shows a value beside its name; found: whether there is such a caption.
inline std::string LabelRightOf(HWND window, const std::string &caption, bool *found = nullptr) {
    std::vector<ChildWindow> labels;
    for (const ChildWindow &w : ChildWindows(window))
        if (lstrcmpiA(w.cls.c_str(), "Static") == 0) labels.push_back(w);
    if (found) *found = false;
    for (const ChildWindow &name : labels) {
        if (name.text != caption) continue;
        if (found) *found = true;
        const ChildWindow *best = nullptr;
        for (const ChildWindow &l : labels)
            if (std::abs(l.screenRect.top - name.screenRect.top) <= 2 && l.screenRect.left > name.screenRect.left &&
                (!best || l.screenRect.left < best->screenRect.left))
                best = &l;
        return best ? best->text : "";
    }
    return "";
}

}  // namespace harness
