// A second call of the export while the view is open, in a real host process: from another thread, from
// two threads at once, from a painter's Paint; and from a painter's Paint in a frame between two showings.
// The second call is refused with 0 at once, the open view keeps drawing its own bars, the heap holds, and
// every showing ends normally when closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"

namespace {

using namespace harness;

const char kCallingPainter[] = "Export caller";  // tests/painters/calling_plugin.cpp: blue

struct CallCase {
    const char *name;
    const char *mode;         // calls_host's argument
    const char *painterWhen;  // the active painter makes the second call: "showing" or "hidden"; null: not
    size_t showings;          // the host's own calls
};

// The numbers printed after prefix, in order.
std::vector<int> Numbers(const std::string &out, const std::string &prefix) {
    std::vector<int> numbers;
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1))
        numbers.push_back(std::atoi(out.c_str() + at + prefix.size()));
    return numbers;
}

// The showing call's one bar, left of the centre, in the painter's colour; the second call's bar lies right.
bool OwnBarOnly(const ClientPicture &p, char colour) {
    return MostlyDominant(p, LeftProbe(p), colour) && Dark(p, CentreProbe(p)) && Dark(p, RightProbe(p));
}

class ExportCalls : public ::testing::TestWithParam<CallCase> {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder() + "export_calls_e2e\\";
        RemoveFolder(folder_);
        ASSERT_TRUE(CopyFolder(RunnableFolder(), folder_));
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "calls_host.exe").c_str(), (folder_ + "calls_host.exe").c_str(),
                              FALSE));
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "painter_plugins\\calling_plugin.dll").c_str(),
                              (folder_ + "Painters\\calling_plugin.dll").c_str(), FALSE));
    }
    void TearDown() override {
        if (host_.Running()) host_.Kill();
    }

    std::string folder_;
    ScopedActivePainter stored_;
    MsgBoxWatcher cubrixBoxes_;  // the library's messages and the form library's report of an escaping exception
    HostProcess host_;
};

TEST_P(ExportCalls, TheSecondCallIsRefusedAndTheOpenViewGoesOn) {
    const CallCase &c = GetParam();
    const char colour = c.painterWhen ? 'b' : 'r';  // value 0: red with the built-in painter
    if (c.painterWhen) {
        ASSERT_TRUE(stored_.SetString(kCallingPainter));
    } else {
        stored_.Remove();
    }
    ScopedWorkingDirectory working(folder_);
    ASSERT_TRUE(host_.Start({c.mode}, {{"CALLING_PAINTER_WHEN", c.painterWhen ? c.painterWhen : ""}},
                            folder_ + "calls_host.exe"));
    HWND view = nullptr;
    for (size_t showing = 1; showing < c.showings; ++showing) {
        view = host_.WaitForView();
        ASSERT_NE(view, nullptr) << "stdout: " << host_.Output() << "\nstderr: " << host_.Errors();
        ExpectPicture(view, [&](const ClientPicture &p) { return OwnBarOnly(p, colour); }, "an earlier showing");
        PostClose(view);
        ASSERT_TRUE(host_.WaitForModalResults(showing)) << host_.Output();
    }
    view = host_.WaitForView();
    ASSERT_NE(view, nullptr) << "stdout: " << host_.Output() << "\nstderr: " << host_.Errors();
    BringToFront(view);

    // Back while the (last) view is still open, with 0.
    ASSERT_TRUE(WaitUntil([&] { return !Numbers(host_.Output(), "second call: ").empty(); }))
        << "the second call has not returned; stdout: " << host_.Output();
    EXPECT_EQ(Numbers(host_.Output(), "second call: "), std::vector<int>{0});
    EXPECT_EQ(host_.ModalResults().size(), c.showings - 1) << "the showing ended: " << host_.Output();
    EXPECT_TRUE(IsWindowVisible(view));
    ExpectPicture(view, [&](const ClientPicture &p) { return OwnBarOnly(p, colour); },
                  "the view's own bar after the refused call");

    // Frames drawn after the call show the same: at 0.6 of the width no frame from before it could.
    RECT window{};
    ASSERT_TRUE(GetWindowRect(view, &window));
    SetWindowPos(view, nullptr, 0, 0, (window.right - window.left) * 6 / 10, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    ASSERT_TRUE(GetClientRect(view, &client));
    ExpectPicture(view, [&](const ClientPicture &p) { return p.Width() == client.right && OwnBarOnly(p, colour); },
                  "a frame of the narrower view with its own bar");

    PostClose(view);
    DWORD code = 99;
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << "a call never returned; stdout: " << host_.Output();
    EXPECT_EQ(code, 0u) << host_.Errors();
    EXPECT_EQ(host_.ModalResults(), std::vector<int>(c.showings, 2)) << host_.Output();
    // Checked by the second caller after its call and by the host after each showing.
    EXPECT_EQ(Numbers(host_.Output(), "heap valid: "), std::vector<int>(c.showings + 1, 1)) << host_.Output();
    EXPECT_TRUE(cubrixBoxes_.Texts().empty()) << cubrixBoxes_.Texts()[0];
}

// A matrix whose bars the memory left cannot hold (the 32-bit address space; the 64-bit commit, for
// 2^31 + 1 rows): the previous call's bar stays in the view, one message says so, the call returns as usual.
TEST_F(ExportCalls, AMatrixTooLargeForTheMemoryKeepsThePreviousBarsAndSaysSo) {
#if defined(_WIN64)
    const std::string rows = "2147483649";
#else
    const std::string rows = "14913080";  // as many as the address space could count, more than it holds
#endif
    stored_.Remove();
    ScopedWorkingDirectory working(folder_);
    ASSERT_TRUE(host_.Start({"rows", rows}, {}, folder_ + "calls_host.exe"));
    HWND view = host_.WaitForView();
    ASSERT_NE(view, nullptr) << "stdout: " << host_.Output() << "\nstderr: " << host_.Errors();
    ExpectPicture(view, [](const ClientPicture &p) { return OwnBarOnly(p, 'r'); }, "the first call's bar");
    PostClose(view);
    ASSERT_TRUE(host_.WaitForModalResults(1)) << host_.Output();

    ASSERT_TRUE(cubrixBoxes_.WaitForCount(1, kDefaultTimeoutMs)) << "stdout: " << host_.Output();
    view = host_.WaitForView();
    ASSERT_NE(view, nullptr) << "stdout: " << host_.Output() << "\nstderr: " << host_.Errors();
    ExpectPicture(view, [](const ClientPicture &p) { return OwnBarOnly(p, 'r'); }, "the previous bar kept");
    PostClose(view);
    DWORD code = 99;
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << "stdout: " << host_.Output();
    EXPECT_EQ(code, 0u) << host_.Errors();
    EXPECT_EQ(host_.ModalResults(), (std::vector<int>{2, 2})) << host_.Output();
    EXPECT_EQ(cubrixBoxes_.Texts(),
              std::vector<std::string>{"Not enough memory for " + rows + " bars; the previous bars are kept"});
}

INSTANTIATE_TEST_SUITE_P(
    Callers, ExportCalls,
    ::testing::Values(CallCase{"FromAnotherThreadWhileTheViewIsOpen", "other-thread", nullptr, 1},
                      CallCase{"FromTwoThreadsAtOnce", "two-threads", nullptr, 1},
                      CallCase{"FromThePaintersPaint", "once", "showing", 1},
                      CallCase{"FromThePaintersPaintBetweenShowings", "between", "hidden", 2}),
    [](const ::testing::TestParamInfo<CallCase> &info) { return std::string(info.param.name); });

}  // namespace
