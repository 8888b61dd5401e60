// How long the view takes to serve what a user or a program asks of it while frames are drawn: a message
// sent to it, a key (Ctrl+I shows the information window) and a click on the close box. For each bar count given, the real
// host shows a flat grid of that many bars with the built-in painter; each figure is the time from the request
// to its effect, next to the time one frame takes (from frames counted over a while). The efficient mode draws
// a still view once, so there the view is turned by a drag while the frames are timed and the message is
// sent, and the key and the click on the close box each come as a drag ends. Prints one line of JSON per
// count; fails when the view did not turn or the key or the close was not served at all.
//   responsiveness.exe [--efficient] COUNT...
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/host_driver.h"

using namespace harness;

namespace {

double Seconds(LARGE_INTEGER from) {
    LARGE_INTEGER now, f;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&f);
    return static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

// One frame's time: the screen's picture of the view changes with every frame while the view turns, but a
// still view's frames look alike, so frames are timed by messages instead: the time a sent message waits
// is at most one frame, and the longest of a few waits is close to one.
// Negative when a message was not served within timeoutMs.
double FrameSeconds(HWND view, int samples, DWORD timeoutMs) {
    double longest = 0;
    for (int i = 0; i < samples; ++i) {
        const LARGE_INTEGER t = Now();
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutA(view, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &r)) return -1;
        const double s = Seconds(t);
        if (s > longest) longest = s;
        Sleep(37 + 91 * i % 113);  // lands at different points of the frames
    }
    return longest;
}

// A click on the close box at the right end of the caption, as a user closes the view.
void ClickCloseBox(HWND view) {
    RECT frame{};
    GetWindowRect(view, &frame);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    const int x = frame.right - GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXSIZE) / 2 - 1;
    const int y = frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    Click(view, Button::Left, x - origin.x, y - origin.y);
}

// More than 1 % of the pixels differ: the view drew another picture.
bool Differs(const ClientPicture &a, const ClientPicture &b) {
    if (a.Empty() || b.Empty() || a.Width() != b.Width() || a.Height() != b.Height()) return false;
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!ColourNear(a.At(x, y), b.At(x, y), 24)) ++differing;
    return differing * 100 > a.Width() * a.Height();
}

// Wine now and then drops a key or a click: input whose effect does not show within waitMs is sent again, at
// most three times in all, and each resend is printed. The seconds from the send that was served to its
// effect, or -1 when none was.
double ServedSeconds(const char *what, const std::function<void()> &input, const std::function<bool()> &shows,
                     DWORD waitMs) {
    double seconds = -1;
    LARGE_INTEGER t{};
    SendUntilShown(what, [&] {
        t = Now();
        input();
    }, [&] {
        if (!shows()) return false;
        seconds = Seconds(t);
        return true;
    }, 3, waitMs);
    return seconds;
}

// Holds the left button down in the view and moves the mouse to and fro, as a user turns the scene, until
// Stop: each move turns the scene, so the efficient mode draws frame after frame meanwhile. Turns() tells
// whether the view's picture changed with it (Wine may drop a press just after the window came to the front;
// it is sent again then). waitMs: time for a few frames.
class Turning {
public:
    Turning(HWND view, DWORD waitMs) : view_(view) {
        RECT client{};
        GetClientRect(view, &client);
        x_ = client.right / 2;
        y_ = client.bottom / 2;
        const ClientPicture still = ClientPicture::Grab(view);
        // The press goes to an active view (the information window may have been active until now), and not
        // so soon after the last drag's that the two make a double click, which starts no drag.
        BringToFront(view_);
        Sleep(GetDoubleClickTime() + 100);
        MoveMouse(view_, x_, y_);
        mover_ = std::thread([this] {
            // Round a circle by a step that seldom comes back to a place: frame after frame sees a new turn.
            for (int i = 0; !stop_; ++i) {
                const double a = 0.37 * i;
                MoveMouse(view_, x_ + static_cast<int>(40 * std::cos(a)), y_ + static_cast<int>(25 * std::sin(a)));
                Sleep(15);
            }
        });
        turns_ = SendUntilShown("the press that starts the drag", [&] { MouseDown(view_, Button::Left, x_, y_); },
                                [&] { return Differs(still, ClientPicture::Grab(view_)); }, 3, waitMs);
    }
    bool Turns() const { return turns_; }
    // Releases the button and waits until the view has let the mouse go (it held it for the drag).
    bool Stop(DWORD viewThread) {
        Release();
        return WaitUntil([&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(viewThread, &info) && info.hwndCapture != view_;
        }, 30000);
    }
    ~Turning() { Release(); }

private:
    void Release() {
        if (!mover_.joinable()) return;
        stop_ = true;
        mover_.join();
        MouseUp(view_, Button::Left, x_, y_);
    }

    HWND view_;
    int x_ = 0, y_ = 0;
    bool turns_ = false;
    std::atomic<bool> stop_{false};
    std::thread mover_;
};

}  // namespace

int main(int argc, char **argv) {
    bool efficient = false;
    std::vector<unsigned> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--efficient") efficient = true;
        else if (arg.rfind("--gtest", 0) == 0) continue;  // a test runner's flag
        else counts.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
    }
    if (counts.empty()) counts = {10000, 100000, 1000000};
    const std::string folder = TestProgramFolder() + "responsiveness\\";
    if (!CopyFolder(RunnableFolder(), folder)) {
        std::fprintf(stderr, "cannot copy the runnable folder\n");
        return 1;
    }
    ScopedWorkingDirectory working(folder);
    // The built-in painter and the drawing mode asked for, whatever an earlier run left.
    ScopedActivePainter painter;
    painter.Remove();
    ScopedRegistryValue drawing(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_EFFICIENT_DRAWING_VALUE);
    drawing.SetDword(efficient ? 1 : 0);
    int status = 0;
    for (unsigned n : counts) {
        HostProcess host;
        if (!host.Start({"--grid", std::to_string(n)}, {}, folder + "cubrix_host.exe")) return 1;
        // A wait that runs out ends the run: the values set above are put back before a test runner's
        // time is up.
        const DWORD boundMs = 60000 + n / 2;
        HWND view = host.WaitForView(boundMs);
        if (!view) return 1;
        const DWORD uiThread = GetWindowThreadProcessId(view, nullptr);
        BringToFront(view);
        // The first frames are drawn before anything is asked.
        if (!WaitForPicture(view, [](const ClientPicture &p) { return p.CountNonBlack(p.Fraction(0.2, 0.2, 0.8, 0.8)) > 0; },
                            boundMs)) {
            std::fprintf(stderr, "%u bars: the view drew nothing\n", n);
            return 1;
        }
        const DWORD turnWaitMs = 8000 + n / 10;
        double frame = 0, message = 0;
        {
            std::unique_ptr<Turning> drag(efficient ? new Turning(view, turnWaitMs) : nullptr);
            if (drag && !drag->Turns()) {
                std::fprintf(stderr, "%u bars: the view did not turn with the drag\n", n);
                return 1;
            }
            frame = FrameSeconds(view, n >= 1000000 ? 2 : 6, boundMs);
            Sleep(static_cast<DWORD>(frame * 400));  // into a frame
            const LARGE_INTEGER t = Now();
            DWORD_PTR r = 0;
            const bool served = SendMessageTimeoutA(view, WM_NULL, 0, 0, SMTO_NORMAL, boundMs, &r) != 0;
            message = Seconds(t);
            if (frame < 0 || !served) {
                std::fprintf(stderr, "%u bars: a message was not served\n", n);
                return 1;
            }
        }
        // Into a frame. A menu's key is not served while the mouse is held, so in the efficient mode a drag
        // turns the view and ends: the frame of its last turn is drawn once the view has let the mouse go.
        auto intoFrame = [&] {
            if (!efficient) {
                Sleep(static_cast<DWORD>(frame * 400));
                return true;
            }
            Turning drag(view, turnWaitMs);
            return drag.Turns() && drag.Stop(uiThread);
        };
        // Long enough for a few frames: what is not served by then was dropped.
        const DWORD waitMs = 8000 + static_cast<DWORD>(frame * 3000);
        const auto infoWindow = [&] { return FindTopWindow("Selected bar information", host.Pid()); };
        const bool turnedForKey = intoFrame();
        const double key = ServedSeconds("Ctrl+I", [] { PressKeyHere('I', {VK_CONTROL}); },
                                         [&] { return infoWindow() != nullptr; }, waitMs);
        // The information window goes again, so that the next drag starts in the view.
        if (efficient && key >= 0) {
            PostMessageA(infoWindow(), WM_CLOSE, 0, 0);
            WaitUntil([&] { return infoWindow() == nullptr; }, waitMs);
        }
        const bool turnedForClose = intoFrame();
        const double close = ServedSeconds("the click on the close box", [&] { ClickCloseBox(view); },
                                           [&] { return !IsWindowVisible(view); }, waitMs);
        if (!turnedForKey || !turnedForClose) {
            std::fprintf(stderr, "%u bars: the view did not turn with the drag\n", n);
            status = 1;
        }
        host.WaitForExit(boundMs);
        if (key < 0 || close < 0) {
            std::fprintf(stderr, "%u bars: the %s was not served\n", n, key >= 0 ? "close box" : "key");
            status = 1;
        }
        std::printf("{\"bars\": %u, \"efficient\": %s, \"painter\": \"built-in\", \"frame_s\": %.3f, "
                    "\"message_s\": %.3f, \"key_s\": %.3f, \"close_s\": %.3f}\n",
                    n, efficient ? "true" : "false", frame, message, key, close);
        std::fflush(stdout);
    }
    RemoveFolder(folder);
    return status;
}
