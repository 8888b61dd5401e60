// What the form library's own files share and its users never see.
#pragma once
#include <windows.h>

#include <string>

namespace formlib {
namespace internal {

extern const char kControlProp[];  // window property holding the TControl of a window

// The module this code lives in (the program or the library), which owns the window classes.
HINSTANCE ModuleInstance();

// Containers pass their children's notifications on to the form, which routes them to the controls.
LRESULT ForwardToForm(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool IsForwarded(UINT msg);

// Runs threads whose start was left for the user-interface thread.
void StartPendingThreads();

// The form library's own texts (captions, filters) are in the ANSI code page; file names are UTF-16.
std::wstring WideFromAnsi(const std::string &text);
// For display only: a character the code page lacks becomes '?', never a look-alike.
std::string AnsiFromWide(const std::wstring &text);

}  // namespace internal
}  // namespace formlib
