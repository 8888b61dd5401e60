// Resizes at random moments of long frames, in several real hosts side by side, as a window manager does
// them: the X window is resized from outside (xdotool), so Wine's X11 driver turns the X event into the
// size message wherever it reads X events, a frame's own GetQueueStatus included. Every host must keep
// answering; one that stops is shown with every thread's backtrace.
//
// Longer runs by hand: CUBRIX_RESIZE_STRESS_BARS (default 100000), CUBRIX_RESIZE_STRESS_SECONDS per drawing
// mode (default 10), CUBRIX_RESIZE_STRESS_HOSTS (default 3), CUBRIX_RESIZE_STRESS_SEED (default: the time).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "cubrix.h"

namespace {

using namespace harness;

int Setting(const char *name, int fallback) {
    const char *text = std::getenv(name);
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

bool Answers(HWND window, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

// Longer than any frame of a million bars here, far shorter than a hang.
constexpr DWORD kAnswerMs = 20000;

// Resizes X window $1 to random sizes at random moments (seed $2) for $3 seconds, then writes the number of
// resizes to file $4.
const char kResizeLoop[] =
    "awk -v seed=\"$2\" -v secs=\"$3\" 'BEGIN { srand(seed); for (t = 0; t < secs; t += d) { "
    "d = 0.02 + rand() * 0.6; printf \"%d %d %.2f\\n\", 420 + int(rand() * 420), 320 + int(rand() * 320), d } }' | "
    "{ n=0; while read w h d; do xdotool windowsize \"$1\" \"$w\" \"$h\" 2>/dev/null; n=$((n+1)); sleep \"$d\"; "
    "done; echo $n >\"$4.tmp\"; mv \"$4.tmp\" \"$4\"; }";

struct Mode {
    const char *name;
    std::vector<std::string> options;
};

class ResizeRaceE2E : public ::testing::TestWithParam<Mode> {
protected:
    ScopedWorkingDirectory folder_{RunnableFolder()};
    ScopedContinuousDrawing continuous_;  // the mode comes from the option alone
    // A hung host is killed before it can put back what --fit switched on.
    ScopedRegistryValue fit_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_FIT_TO_BARS_VALUE};
    // Wine's X11 driver takes a resize from outside only for a window it lets a window manager manage; the
    // suite's prefix turns that off for all programs, so it is turned on for the host alone here.
    ScopedRegistryValue managed_{HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\cubrix_host.exe\\X11 Driver",
                                 "Managed"};
    MsgBoxWatcher boxes_;
};

TEST_P(ResizeRaceE2E, HostsKeepAnsweringThroughResizesAtRandomMomentsOfLongFrames) {
    const int bars = Setting("CUBRIX_RESIZE_STRESS_BARS", 100000);
    const int seconds = Setting("CUBRIX_RESIZE_STRESS_SECONDS", 10);
    const int hostCount = Setting("CUBRIX_RESIZE_STRESS_HOSTS", 3);
    const unsigned seed = static_cast<unsigned>(Setting("CUBRIX_RESIZE_STRESS_SEED", static_cast<int>(GetTickCount() & 0x7fffffff)));
    std::printf("%s: %d hosts of %d bars, %d s of resizes, seed %u\n", GetParam().name, hostCount, bars, seconds,
                seed);
    ASSERT_TRUE(managed_.SetString("Y"));

    std::vector<std::unique_ptr<HostProcess>> hosts;
    std::vector<HWND> views;
    std::vector<std::string> doneFiles;
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--fit", "--grid", std::to_string(bars)});
    for (int i = 0; i < hostCount; ++i) {
        hosts.push_back(std::make_unique<HostProcess>());
        ASSERT_TRUE(hosts.back()->Start(args)) << HostPath();
    }
    for (auto &host : hosts) {
        HWND view = host->WaitForView(180000);
        ASSERT_NE(view, nullptr) << host->Errors();
        ASSERT_TRUE(Answers(view, kAnswerMs)) << "before any resize";
        views.push_back(view);
    }
    for (size_t i = 0; i < views.size(); ++i) {
        const unsigned long xWindow = XWindowOf(views[i]);
        ASSERT_NE(xWindow, 0ul) << "no X window for host " << i;
        doneFiles.push_back(TestProgramFolder() + "resize_race_" + std::to_string(GetCurrentProcessId()) + "_" +
                            std::to_string(i) + ".txt");
        DeleteFileA(doneFiles.back().c_str());
        ASSERT_TRUE(StartUnixShell(kResizeLoop, {std::to_string(xWindow), std::to_string(seed + i),
                                                 std::to_string(seconds), UnixPath(doneFiles.back())}));
    }

    // A host that stops is shown with its threads, once, and left alone from then on.
    std::vector<bool> hung(hosts.size(), false);
    auto stopped = [&](size_t i, const std::string &what) {
        hung[i] = true;
        ADD_FAILURE() << "host " << i << " " << what << " (seed " << seed + i << "); its threads:\n"
                      << ThreadBacktraces(hosts[i]->Pid(), HostPath());
    };
    // Sent messages are answered even by a user-interface thread that waits for the render thread for ever
    // (the wait serves them): they catch other hangs while the resizes run; the picture and the close,
    // which need the thread's own loop, catch that one after them.
    std::vector<int> resizes(hosts.size(), -1);
    const DWORD start = GetTickCount();
    for (bool last = false; !last;) {
        last = true;
        for (size_t i = 0; i < hosts.size(); ++i) {
            std::string count;
            if (resizes[i] < 0 && ReadWholeFile(doneFiles[i], count)) resizes[i] = std::atoi(count.c_str());
            if (resizes[i] < 0) last = false;
            if (!hung[i] && !Answers(views[i], kAnswerMs)) stopped(i, "stopped answering during the resizes");
        }
        if (GetTickCount() - start > (seconds + 60) * 1000u) {
            ADD_FAILURE() << "the resize loops did not end";
            break;
        }
        Sleep(200);
    }
    // The window's own background where the device has not drawn the last size yet.
    const DWORD grey = GetSysColor(COLOR_BTNFACE);
    const Colour background{GetRValue(grey), GetGValue(grey), GetBValue(grey)};
    for (size_t i = 0; i < hosts.size(); ++i) {
        DeleteFileA(doneFiles[i].c_str());
        std::printf("host %zu: %d resizes\n", i, resizes[i]);
        EXPECT_GT(resizes[i], 0) << "host " << i;
        if (hung[i]) continue;
        // The hosts open at one place, so their windows lie over each other, and a large one reaches past the
        // screen's edge: the one looked at comes to the top at the screen's top left, its size kept, and only
        // the corner's points that show it count (another test's window may lie over it).
        SetWindowPos(views[i], HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        ClientPicture picture;
        int shownPoints = 0;
        const auto cornerDrawn = [&](const ClientPicture &p) {
            const RECT corner = p.Fraction(0.9, 0.9, 1.0, 1.0);
            shownPoints = 0;
            for (LONG y = corner.top; y < corner.bottom; y += 4)
                for (LONG x = corner.left; x < corner.right; x += 4) {
                    POINT at{x, y};
                    ClientToScreen(views[i], &at);
                    if (WindowFromPoint(at) != views[i]) continue;
                    ++shownPoints;
                    if (ColourNear(p.At(x, y), background, 0)) return false;
                }
            return shownPoints > 0;
        };
        const bool drawn = WaitForPicture(views[i], cornerDrawn, 60000, &picture);
        if (!drawn) {
            // Whether a repaint brings the corner tells a frame that never reached the screen (the efficient
            // mode draws none while nothing changes) from a device still of another size.
            InvalidateRect(views[i], nullptr, FALSE);
            const bool afterRepaint = WaitForPicture(views[i], cornerDrawn, 10000, nullptr);
            stopped(i, "left its window's corner undrawn after the last resize (" + std::to_string(picture.Width()) +
                           " x " + std::to_string(picture.Height()) + ", " + std::to_string(shownPoints) +
                           " of its points shown); after an invalidation it was " +
                           (afterRepaint ? "drawn" : "still undrawn"));
            continue;
        }
        PostClose(views[i]);
        DWORD code = 99;
        if (!hosts[i]->WaitForExit(60000, &code)) {
            stopped(i, "did not close");
            continue;
        }
        EXPECT_EQ(code, 0u) << hosts[i]->Errors();
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ResizeRaceE2E,
                         ::testing::Values(Mode{"continuous", {}}, Mode{"efficient", {"--efficient"}}),
                         [](const ::testing::TestParamInfo<Mode> &info) { return std::string(info.param.name); });

}  // namespace
