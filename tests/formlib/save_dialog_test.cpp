// The system's save dialog: filter, default extension and the chosen name, answered from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "formlib/formlib.h"
#include "harness/window_helpers.h"

using namespace formlib;

namespace {
// Finds the thread's save dialog, types a name into it and presses Save; the filter shown is kept.
struct DialogAnswer {
    std::string typed;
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
        SetWindowTextA(name, answer.typed.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}
}  // namespace

TEST(SaveDialogTest, DefaultExtensionIsAddedAndTheNameRemembered) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string base = std::string(temp) + "formlib-save-" + std::to_string(GetCurrentProcessId());

    TSaveDialog dialog(nullptr);
    dialog.DefaultExt = "bmp";
    dialog.Filter = "Bitmap files|*.bmp|All files|*.*";
    DialogAnswer answer;
    answer.typed = base;
    std::thread driver(Answer, GetCurrentThreadId(), std::ref(answer));
    bool chosen = dialog.Execute();
    driver.join();
    ASSERT_TRUE(answer.found);
    EXPECT_TRUE(chosen);
    EXPECT_EQ("Bitmap files", answer.filterShown);
    EXPECT_EQ(0, lstrcmpiA((base + ".bmp").c_str(), dialog.FileName.c_str())) << dialog.FileName;
}
