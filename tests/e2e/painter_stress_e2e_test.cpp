// Painter changes as a user makes them, many in a row while frames run: Ctrl+P, a key to move the choice,
// Enter. The dialog shows and goes each time, and the view keeps drawing and answering. A view that stops
// answering is reported with the backtrace of every thread of the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/harness/host_driver.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"

namespace {

using namespace harness;

int Rounds() {
    // CUBRIX_PAINTER_STRESS_ROUNDS makes a longer run by hand; the suite's run is kept short.
    const char *text = std::getenv("CUBRIX_PAINTER_STRESS_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 40;
}

bool Answers(HWND window, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

TEST(PainterStress, DialogChangesWhileFramesRunKeepTheViewDrawingAndAnswering) {
    // A folder of this run's own, made here: stress runs go side by side from one build, in prefixes of
    // their own whose process ids are alike.
    std::string folder;
    for (unsigned n = GetTickCount() % 100000;; ++n) {
        folder = TestProgramFolder() + "painter_stress_" + std::to_string(n) + "\\";
        if (CreateDirectoryA(folder.c_str(), nullptr)) break;
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << folder;
    }
    ASSERT_TRUE(CopyFolder(RunnableFolder(), folder));
    ScopedWorkingDirectory working(folder);
    ScopedActivePainter stored;
    stored.Remove();
    MsgBoxWatcher boxes;  // none expected

    HostProcess host;
    ASSERT_TRUE(host.Start({"--sample"}, {}, folder + "cubrix_host.exe"));
    HWND view = host.WaitForView();
    ASSERT_NE(view, nullptr) << host.Errors();
    BringToFront(view);
    const DWORD pid = host.Pid();
    std::string hung;
    auto lit = [](const ClientPicture &p) { return MostlyLit(p, CentreProbe(p)); };
    ExpectPicture(view, lit, "the sample's bars");

    const int rounds = Rounds();
    int round = 0;
    for (; round < rounds && hung.empty(); ++round) {
        HWND dialog = nullptr;
        if (!SendUntilShown("Ctrl+P", [] { PressKeyHere('P', {VK_CONTROL}); },
                            [&] { return (dialog = FindTopWindow("Painters", pid)) != nullptr; }, 3, 5000)) {
            hung = "no \"Painters\" window; foreground \"" + WindowCaption(GetForegroundWindow()) + "\"";
            break;
        }
        // Down the list, and back to its top now and then, so the painter changes most rounds.
        PressKeyHere(round % 6 == 5 ? VK_HOME : VK_DOWN);
        PressKeyHere(VK_RETURN);
        if (!WaitUntil([&] { return !IsWindowVisible(dialog); }, 10000)) hung = "the dialog stays after Enter";
        else if (!Answers(view, 10000)) hung = "the view does not answer a message within 10 s";
        else if (round % 10 == 9 && !WaitForPicture(view, lit, 10000)) hung = "the view draws no bars";
    }
    if (!hung.empty()) {
        DWORD code = 0;
        if (!host.Running() && host.WaitForExit(1000, &code)) {
            ADD_FAILURE() << "round " << round << " of " << rounds << ": " << hung << "; the host ended with " << code
                          << ": " << host.Errors();
            return;
        }
        ADD_FAILURE() << "round " << round << " of " << rounds << ": " << hung;
        std::printf("---- backtraces of the host's threads ----\n%s\n", ThreadBacktraces(pid, folder + "cubrix_host.exe").c_str());
        return;
    }
    std::printf("%d painter changes through the dialog\n", rounds);
    ExpectPicture(view, lit, "the bars after the changes");
    PostClose(view);
    EXPECT_TRUE(host.WaitForExit()) << host.Output();
    EXPECT_TRUE(boxes.Texts().empty());
    RemoveFolder(folder);
}

}  // namespace
