// A dialog of the host driven as a person does: its controls found by class and text, clicked, typed into,
// and the view's shortcut that opens it pressed until it shows.
#pragma once
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/window_helpers.h"

namespace harness {

// The child of dialog of class cls with this text; null when there is none.
inline HWND ChildWith(HWND dialog, const char *cls, const std::string &text) {
    for (const ChildWindow &w : ChildWindows(dialog))
        if (lstrcmpiA(w.cls.c_str(), cls) == 0 && w.text == text) return w.hwnd;
    return nullptr;
}

// Children of one class, top to bottom, then left to right.
inline std::vector<HWND> ChildrenOf(HWND dialog, const char *cls) {
    std::vector<ChildWindow> found;
    for (const ChildWindow &w : ChildWindows(dialog))
        if (lstrcmpiA(w.cls.c_str(), cls) == 0) found.push_back(w);
    std::sort(found.begin(), found.end(), [](const ChildWindow &a, const ChildWindow &b) {
        return a.screenRect.top != b.screenRect.top ? a.screenRect.top < b.screenRect.top
                                                    : a.screenRect.left < b.screenRect.left;
    });
    std::vector<HWND> windows;
    for (const ChildWindow &w : found) windows.push_back(w.hwnd);
    return windows;
}

inline void ClickOn(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    Click(control, Button::Left, r.right / 2, r.bottom / 2);
}

// Keys go to the focused control of window, a top-level window.
inline void TypeText(HWND window, const std::string &text) {
    for (char c : text) TypeChar(window, c);
}

// Replaces an edit's text by typing, as a person selects it all and types over it; false when the edit does
// not show the text afterwards.
inline bool TypeOver(HWND dialog, HWND edit, const std::string &text) {
    ClickOn(edit);
    PressKey(dialog, VK_END);
    PressKey(dialog, VK_HOME, {VK_SHIFT});
    TypeText(dialog, text);
    return WaitUntil([&] { return TextOf(edit) == text; }, 5000);
}

// A shortcut pressed on the view as a person does: a click on its caption bar first, so it has the keyboard.
inline void Shortcut(HWND view, WORD vk, const std::vector<WORD> &modifiers) {
    RECT frame{}, client{};
    GetWindowRect(view, &frame);
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    // The caption lies above the menu bar: half a caption's height below the frame's top edge.
    const int captionY = frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    Click(view, Button::Left, client.right / 2, captionY - origin.y);
    PressKey(view, vk, modifiers);
}

// A shortcut that opens a window is pressed again while that window does not show (a second press reaches
// the opened window, which has no use for it).
inline HWND OpenWith(HWND view, WORD vk, const std::vector<WORD> &modifiers, const std::function<HWND()> &find) {
    HWND found = nullptr;
    const std::string what = "shortcut for key " + std::to_string(vk);
    SendUntilShown(what.c_str(), [&] { Shortcut(view, vk, modifiers); },
                   [&] { return (found = find()) != nullptr; });
    return found;
}

}  // namespace harness
