#include "tests/harness/test_window.h"

namespace {
const char kClass[] = "CubrixViewTestWindow";
}

TestWindow::TestWindow(int clientWidth, int clientHeight, int left, int top) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = nullptr;  // no paint of its own over what the tests copy onto it
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);  // fails harmlessly when already registered
    RECT r = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    hwnd_ = CreateWindowExA(WS_EX_TOPMOST, kClass, "cubrix view test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, left, top,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    Pump();
}

TestWindow::~TestWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
    Pump();
}

void TestWindow::Pump() {
    // Bounded: a running render thread keeps the queue busy for ever.
    MSG msg;
    for (int i = 0; i < 500 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
