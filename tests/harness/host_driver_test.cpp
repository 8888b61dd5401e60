// The host driver's input lands where it says: real input at client coordinates of a window of ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/harness/host_driver.h"

namespace {

using namespace harness;

// One message as Record saw it. x and y are client coordinates for mouse messages and 0 for keys;
// w is the raw wParam: the held buttons for a mouse message, the character for WM_CHAR, the
// virtual key for WM_KEYDOWN.
struct Event {
    UINT msg;
    int x, y;
    WPARAM w;
};
// Record writes through this without a null check, so it has to be set before the window exists
// and stay set until the window is gone.
std::vector<Event> *g_events = nullptr;

LRESULT CALLBACK Record(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_MOUSEMOVE:
        // The casts to short keep the sign: a low word of 0xFFFF is x = -1, a point just left of
        // the client area, not 65535.
        g_events->push_back({msg, static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)), w});
        return 0;
    case WM_CHAR: case WM_KEYDOWN:
        g_events->push_back({msg, 0, 0, w});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, w, l);
}

class DriverInput : public ::testing::Test {
protected:
    DriverInput() {
        g_events = &events_;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Record;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "HostDriverInputTest";
        // The class is never unregistered, so from the second test on this call fails and
        // CreateWindowA uses the class already there, which has the same procedure.
        RegisterClassA(&wc);
        window_ = CreateWindowA(wc.lpszClassName, "host driver input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150,
                                400, 300, nullptr, nullptr, wc.hInstance, nullptr);
        BringToFront(window_);
        Pump();
        // Showing the window and bringing it to the front can bring messages of their own; the
        // tests count exact numbers, so they start from an empty list.
        events_.clear();
    }
    ~DriverInput() override {
        DestroyWindow(window_);
        // Cleared last, because DestroyWindow still sends messages to Record.
        g_events = nullptr;
    }
    // Nothing is taken from the queue during the wait, so waiting messages keep the status
    // non-zero and the full 200 ms pass, which lets later input join them. An empty queue ends the
    // wait at once.
    void Pump() {
        // The input was queued while we sent it; take everything that arrived.
        WaitUntil([] { return GetQueueStatus(QS_ALLINPUT) == 0; }, 200);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Posts the WM_CHAR for a key press to the same queue, where this loop then finds it.
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    std::vector<Event> Of(UINT msg) const {
        std::vector<Event> out;
        for (const auto &e : events_)
            if (e.msg == msg) out.push_back(e);
        return out;
    }
    HWND window_ = nullptr;
    std::vector<Event> events_;
};

TEST_F(DriverInput, DragPressesMovesAndReleasesAtClientPoints) {
    Drag(window_, Button::Left, 50, 60, 150, 120, 4);
    Pump();
    const auto down = Of(WM_LBUTTONDOWN), up = Of(WM_LBUTTONUP), moves = Of(WM_MOUSEMOVE);
    // Fatal checks, since the lines below index the first element.
    ASSERT_EQ(down.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_NEAR(down[0].x, 50, 1);
    EXPECT_NEAR(down[0].y, 60, 1);
    EXPECT_NEAR(up[0].x, 150, 1);
    EXPECT_NEAR(up[0].y, 120, 1);
    // Moves queued before we pump are merged into the latest: at least one, with the button held.
    bool heldMove = false;
    // x > 50 rules out a move to the press point itself; 151 is the end point 150 plus the one
    // pixel of tolerance.
    for (const auto &m : moves) heldMove = heldMove || ((m.w & MK_LBUTTON) && m.x > 50 && m.x <= 151);
    EXPECT_TRUE(heldMove) << "a move with the button held, after the press";
}

TEST_F(DriverInput, RightClickAndTypedCharacterArrive) {
    Click(window_, Button::Right, 300, 200);
    TypeChar(window_, 'p');
    Pump();
    const auto down = Of(WM_RBUTTONDOWN), chars = Of(WM_CHAR);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_NEAR(down[0].x, 300, 1);
    EXPECT_NEAR(down[0].y, 200, 1);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].w, static_cast<WPARAM>('p'));
}

TEST_F(DriverInput, AModifierHeldForTheMouseOutlastsAFocusChange) {
    // Wine quirk: at every FocusIn it sets the modifiers from the X server's keymap (X11DRV_KeymapNotify), so a
    // Shift sent only through SendInput is released by it and the press below comes without MK_SHIFT.
    ASSERT_TRUE(HoldModifiers({VK_SHIFT}, true));
    const std::string done = TestProgramFolder() + "focus_done.txt";
    DeleteFileA(done.c_str());
    const unsigned long xWindow = XWindowOf(window_);
    ASSERT_NE(xWindow, 0u);
    // Away to the root window and back: the window gets a FocusIn.
    ASSERT_TRUE(StartUnixShell("xdotool windowfocus --sync $(xwininfo -root | awk '/Window id/ {print $4}'); "
                               "xdotool windowfocus --sync \"$1\"; echo > \"$2\"",
                               {std::to_string(xWindow), UnixPath(done)}));
    std::string text;
    // This thread takes the window's focus events while it pumps.
    EXPECT_TRUE(WaitUntil([&] { Pump(); return ReadWholeFile(done, text); }, 10000)) << "xdotool gave no answer";
    WaitUntil([&] { Pump(); return false; }, 300);
    DeleteFileA(done.c_str());
    const bool heldAfter = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    Click(window_, Button::Right, 120, 90);
    EXPECT_TRUE(HoldModifiers({VK_SHIFT}, false));
    Pump();
    EXPECT_TRUE(heldAfter) << "Shift still held after the focus change";
    const auto down = Of(WM_RBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_TRUE(down[0].w & MK_SHIFT) << "the press comes with Shift";
    EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000) << "Shift released at the end";
}

}  // namespace

namespace {

// The parent test sets this in the child's environment. Without it Recorder is skipped, so an
// ordinary run of all tests does not stop at a window waiting for 'q'.
const char kRecorderVariable[] = "HOST_DRIVER_RECORDER";
const char kRecorderCaption[] = "host driver recorder";

LRESULT CALLBACK Print(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CHAR) {
        std::printf("char %02x\n", static_cast<unsigned>(w));
        if (w == 'q') PostQuitMessage(0);
    } else if (msg == WM_LBUTTONDOWN) {
        std::printf("ldown %d %d\n", static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
    }
    // Output going to a pipe is buffered in blocks; flushing per message lets the parent show what
    // had arrived even if the child never ends.
    std::fflush(stdout);
    return DefWindowProcA(hwnd, msg, w, l);
}

// Run only as the child below: a window of another process that prints the input it gets; 'q' ends it.
TEST(DriverInputChild, Recorder) {
    if (!std::getenv(kRecorderVariable)) GTEST_SKIP() << "runs as the child of KeysAndClicksReachAnotherProcess";
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Print;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HostDriverRecorder";
    RegisterClassA(&wc);
    HWND window = CreateWindowA(wc.lpszClassName, kRecorderCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200,
                                300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    MSG m;
    // Ends on 0, which WM_QUIT gives, and also on the error result -1.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    DestroyWindow(window);
}

// The recorder above as a process of its own; its window once it shows, else null.
HWND StartRecorder(HostProcess &child) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!child.Start({"--gtest_filter=DriverInputChild.Recorder"}, {{kRecorderVariable, "1"}}, self)) return nullptr;
    return WaitForTopWindow(kRecorderCaption, child.Pid());
}

TEST(DriverInputAcrossProcesses, KeysAndClicksReachAnotherProcess) {
    HostProcess child;
    HWND window = StartRecorder(child);
    ASSERT_NE(window, nullptr) << child.Output();
    TypeChar(window, 'p');
    PressKey(window, 'R', {VK_CONTROL});
    Click(window, Button::Left, 40, 30);
    TypeChar(window, 'q');
    ASSERT_TRUE(child.WaitForExit()) << child.Output();
    const std::string out = child.Output();
    const size_t p = out.find("char 70"), ctrlR = out.find("char 12"), click = out.find("ldown 40 30"),
                 q = out.find("char 71");
    ASSERT_NE(p, std::string::npos) << out;
    ASSERT_NE(ctrlR, std::string::npos) << out;
    ASSERT_NE(click, std::string::npos) << out;
    ASSERT_NE(q, std::string::npos) << out;
    EXPECT_TRUE(p < ctrlR && ctrlR < click && click < q) << out;
}

// What a hung test prints: every thread of the one process asked for, none of another's.
TEST(DriverDiagnosis, BacktracesListTheThreadsOfTheProcessAskedFor) {
    HostProcess child;
    HWND window = StartRecorder(child);
    ASSERT_NE(window, nullptr) << child.Output();
    const std::string traces = ThreadBacktraces(child.Pid(), "");
    char mine[32], theirs[32];
    wsprintfA(mine, "in process %04x", static_cast<unsigned>(GetCurrentProcessId()));
    wsprintfA(theirs, "in process %04x", static_cast<unsigned>(child.Pid()));
    EXPECT_NE(traces.find(std::string("Backtracing for thread")), std::string::npos) << traces;
    EXPECT_NE(traces.find(theirs), std::string::npos) << traces;
    EXPECT_EQ(traces.find(mine), std::string::npos) << traces;
    TypeChar(window, 'q');
    EXPECT_TRUE(child.WaitForExit()) << child.Output();
}

}  // namespace
