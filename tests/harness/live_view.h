// The system brought up inside a test program as the library's attach does it, from a copy of the runnable
// folder whose Painters folder also holds the test plug-in twin_painters.dll; a new main form per test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "scene/extended_cubrix.h"
#include "view/view.h"

namespace harness {

// Once per process: the copied working folder, the folder set, DirectDraw, D3DX and the painter registry.
// False (with the reason in *why) when something the tests need is missing.
bool StartSystem(std::string *why);
// The working folder of this process's system, with a trailing backslash.
std::string WorkingFolder();

// Handles what is queued on this thread.
void Pump();
// Handles messages (menu shortcuts and dialog keys first, as the library's modal loop does) until pred holds;
// false when timeoutMs passes first.
bool PumpUntil(const std::function<bool()> &pred, DWORD timeoutMs = 20000);
// Runs action inside the next message loop of this thread (a modal showing about to start).
void WhenModal(std::function<void()> action);

// The twin plug-in's log of device calls in this process, and clearing it.
std::string TwinLog();
void ClearTwinLog();

// Bars as the host hands them over: rows of minX, minY, minZ, maxX, maxY, maxZ, value.
struct Bar {
    double minX, minY, minZ, maxX, maxY, maxZ, value;
};
void Import(TView *form, const std::vector<Bar> &bars);

// The first index of the painter of that name, -1 when none.
int PainterIndex(const TView *form, const std::string &name);
IBarPainter *ScenePainter(const TView *form);
const TExtendedCubrix *Scene(const TView *form);

// A main form made as the library makes it, destroyed after the test.
class LiveView : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the main form (the start-up painter choice runs now); the previous one goes first.
    void MakeForm();
    // Shows the form non-modally at the front and waits for its device and a drawn frame.
    void ShowForm();
    // Pumps until the client area seen on the screen satisfies pred; the last picture goes to *last.
    bool WaitForPicture(const std::function<bool(const ClientPicture &)> &pred,
                        ClientPicture *last = nullptr, DWORD timeoutMs = 20000);
    // A window of this process as it is on the screen, read once the device has done all it was asked.
    ClientPicture Grab(HWND window) const;

    TView *form_ = nullptr;
};

// The same with the form made before each test and its window at hand; a capture a test left (a drag it did
// not end) is released after it.
class LiveFormView : public LiveView {
protected:
    void SetUp() override {
        LiveView::SetUp();
        if (HasFatalFailure()) return;
        MakeForm();
        hwnd_ = form_->Handle();
    }
    void TearDown() override {
        ReleaseCapture();
        LiveView::TearDown();
    }
    // A move of the mouse with the buttons and Shift or Ctrl held, as a real message (Alt is asked of the
    // keyboard, not sent).
    void Move(formlib::TShiftState shift, int x, int y) {
        WPARAM keys = 0;
        if (shift & formlib::ssShift) keys |= MK_SHIFT;
        if (shift & formlib::ssCtrl) keys |= MK_CONTROL;
        if (shift & formlib::ssLeft) keys |= MK_LBUTTON;
        if (shift & formlib::ssRight) keys |= MK_RBUTTON;
        if (shift & formlib::ssMiddle) keys |= MK_MBUTTON;
        SendMessageA(form_->Handle(), WM_MOUSEMOVE, keys, MAKELPARAM(x, y));
    }

    HWND hwnd_ = nullptr;
};

}  // namespace harness
