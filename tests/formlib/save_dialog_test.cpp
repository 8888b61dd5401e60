// The system's save dialog: filter, default extension and the chosen name, answered from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "formlib/formlib.h"
#include "tests/harness/window_helpers.h"

using namespace formlib;

namespace {
// Finds the thread's save dialog, types a name into it and presses Save; the filter shown is kept.
struct DialogAnswer {
    std::wstring typed;
    std::string filterShown;
    bool found = false;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd)) *reinterpret_cast<HWND *>(param) = hwnd;
    return TRUE;
}

void Answer(DWORD uiThread, DialogAnswer &answer) {
    for (int i = 0; i < 1000 && !answer.found; ++i) {
        Sleep(10);
        HWND dialog = nullptr;
        EnumThreadWindows(uiThread, FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) continue;
        answer.found = true;
        for (const harness::ChildWindow &child : harness::ChildWindows(dialog)) {
            // cmb1, the file types.
            if (lstrcmpiA(child.cls.c_str(), "ComboBox") != 0 || GetDlgCtrlID(child.hwnd) != 0x470) continue;
            char text[128] = {};
            SendMessageA(child.hwnd, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            answer.filterShown = text;
        }
        // The name box is cmb13 in the explorer layout, edt1 in the old one.
        HWND name = GetDlgItem(dialog, 0x47c);
        if (!name) name = GetDlgItem(dialog, 0x480);
        SetWindowTextW(name, answer.typed.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}
}  // namespace

// Names in the code page and outside it (Greek, CJK) come back exactly as typed, with the extension added.
TEST(SaveDialogTest, DefaultExtensionIsAddedAndTheNameKeptExactlyInAnyLanguage) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"formlib-save-" + std::to_wstring(GetCurrentProcessId());
    const wchar_t *const names[] = {L"", L"-\u03b5\u03b9\u03ba\u03cc\u03bd\u03b1", L"-\u5716\u7247"};

    TSaveDialog dialog(nullptr);
    dialog.DefaultExt = "bmp";
    dialog.Filter = "Bitmap files|*.bmp|All files|*.*";
    for (const wchar_t *name : names) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(name)));
        DialogAnswer answer;
        answer.typed = base + name;
        std::thread driver(Answer, GetCurrentThreadId(), std::ref(answer));
        bool chosen = dialog.Execute();
        driver.join();
        ASSERT_TRUE(answer.found);
        EXPECT_TRUE(chosen);
        EXPECT_EQ("Bitmap files", answer.filterShown);
        EXPECT_EQ(base + name + L".bmp", dialog.FileName);
    }
}
