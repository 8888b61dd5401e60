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
#include "view/main_form.h"

namespace live_view {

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

// The stored painter choice (HKCU\<product key> ActivePainter): put back as it was afterwards.
// The product key is made if missing, so the dialog's write can succeed.
class ScopedActivePainter {
public:
    ScopedActivePainter();
    ~ScopedActivePainter();
    void Set(const std::string &name);
    void SetDword(DWORD value);  // a value of another type than a string
    void Remove();
    bool Exists() const;
    std::string Get() const;  // "" when missing or not a string
    ScopedActivePainter(const ScopedActivePainter &) = delete;
    ScopedActivePainter &operator=(const ScopedActivePainter &) = delete;

private:
    bool createdKey_ = false, hadValue_ = false;
    DWORD type_ = REG_NONE;
    std::vector<BYTE> data_;
};

// Bars as the host hands them over: rows of minX, minY, minZ, maxX, maxY, maxZ, value.
struct Bar {
    double minX, minY, minZ, maxX, maxY, maxZ, value;
};
void Import(TMainForm *form, const std::vector<Bar> &bars);

// The first index of the painter of that name, -1 when none.
int PainterIndex(const TMainForm *form, const std::string &name);
IBarPainter *ScenePainter(const TMainForm *form);
const TExtendedCubrix *Scene(const TMainForm *form);

// Regions of a picture and the pixel checks over them (from the host driver).
using host_driver::LeftProbe;
using host_driver::RightProbe;
using host_driver::TopProbe;
using host_driver::BottomProbe;
using host_driver::MostlyLit;
using host_driver::Dark;
using host_driver::MostlyDominant;

}  // namespace live_view

// A main form made as the library makes it, in MainForm, destroyed after the test.
class LiveView : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes the main form (the start-up painter choice runs now); the previous one goes first.
    void MakeForm();
    // Shows the form non-modally at the front and waits for its device and a drawn frame.
    void ShowForm();
    // Pumps until the client area seen on the screen satisfies pred; the last picture goes to *last.
    bool WaitForPicture(const std::function<bool(const host_driver::ClientPicture &)> &pred,
                        host_driver::ClientPicture *last = nullptr, DWORD timeoutMs = 20000);
    // A window of this process as it is on the screen, read once the device has done all it was asked.
    host_driver::ClientPicture Grab(HWND window) const;

    TMainForm *form_ = nullptr;
};
