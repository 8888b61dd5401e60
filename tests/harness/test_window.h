// A plain visible top-level window with a client area of the given size, for device tests on the X display.
#pragma once
#include <windows.h>

class TestWindow {
public:
    TestWindow(int clientWidth, int clientHeight, int left = 100, int top = 100);
    ~TestWindow();
    TestWindow(const TestWindow &) = delete;
    TestWindow &operator=(const TestWindow &) = delete;
    HWND handle() const { return hwnd_; }
    // Handles what is queued (at most a few hundred messages), so the window is shown and painted.
    static void Pump();

private:
    HWND hwnd_ = nullptr;
};
