// The guides' examples, built from the guides' text, run for real: the example host shows its bars through
// cubrix.dll from a copy of the runnable folder, with the built-in painter and with the example painter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/harness/live_view.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"

namespace {

using namespace harness;

const char kExamplePainter[] = "Minimal blue painter";

// The mean of one channel over a region: how bright a bar shows.
double MeanChannel(const ClientPicture &p, const RECT &r, char ch) {
    long sum = 0;
    p.Count(r, [&](const Colour &c) {
        sum += ch == 'r' ? c.r : ch == 'g' ? c.g : c.b;
        return true;
    });
    return Area(r) > 0 ? static_cast<double>(sum) / Area(r) : 0.0;
}

class GuideExamples : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder() + "guide_examples\\";
        RemoveFolder(folder_);
        ASSERT_TRUE(CopyFolder(RunnableFolder(), folder_));
        // As the guides tell: the host beside cubrix.dll, the plug-in in Painters\.
        const std::string built = TestProgramFolder() + "docs_examples\\";
        ASSERT_TRUE(CopyFileA((built + "host_example.exe").c_str(), (folder_ + "host_example.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((built + "minimal_painter.dll").c_str(),
                              (folder_ + "Painters\\minimal_painter.dll").c_str(), FALSE));
        working_.reset(new ScopedWorkingDirectory(folder_));
    }
    void TearDown() override {
        if (host_.Running()) host_.Kill();
    }

    // Starts the example host and waits until its view shows a picture for which pred holds.
    ClientPicture Show(const std::function<bool(const ClientPicture &)> &pred, const char *what) {
        EXPECT_TRUE(host_.Start({}, {}, folder_ + "host_example.exe"));
        view_ = host_.WaitForView();
        EXPECT_NE(view_, nullptr) << "no view; stderr: " << host_.Errors();
        ClientPicture last;
        if (!view_) return last;
        BringToFront(view_);
        EXPECT_TRUE(WaitForPicture(view_, pred, kDefaultTimeoutMs, &last)) << what;
        return last;
    }
    // Closes the view as its close box does: the example prints the result and ends with 0 for 2.
    void CloseAndCheckTheReport() {
        ASSERT_NE(view_, nullptr);
        PostClose(view_);
        DWORD code = 99;
        ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << host_.Output();
        EXPECT_EQ(code, 0u) << host_.Output() << host_.Errors();
        EXPECT_NE(host_.Output().find("zorShowBarForm returned 2"), std::string::npos) << host_.Output();
        EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
    }

    std::string folder_;
    std::unique_ptr<ScopedWorkingDirectory> working_;
    ScopedActivePainter stored_;
    MsgBoxWatcher boxes_;  // "Cubrix exception": none expected
    HostProcess host_;
    HWND view_ = nullptr;
};

TEST_F(GuideExamples, HostExampleShowsItsThreeBarsAndPrintsTheModalResult) {
    stored_.Remove();  // the built-in painter: value 0 red, 1000 green
    const ClientPicture p = Show(
        [](const ClientPicture &p) {
            return MostlyDominant(p, LeftProbe(p), 'r') && MostlyLit(p, CentreProbe(p)) &&
                   MostlyDominant(p, RightProbe(p), 'g');
        },
        "the left bar red, the middle one lit, the right one green");
    EXPECT_FALSE(p.Empty());
    CloseAndCheckTheReport();
}

TEST_F(GuideExamples, ExamplePainterRegistersAndPaintsEveryBarBlueByItsValue) {
    ASSERT_TRUE(stored_.SetString(kExamplePainter));
    const ClientPicture p = Show(
        [](const ClientPicture &p) {
            return MostlyDominant(p, LeftProbe(p), 'b') && MostlyDominant(p, CentreProbe(p), 'b') &&
                   MostlyDominant(p, RightProbe(p), 'b');
        },
        "all three bars blue");
    // Value 1000 shows brighter than value 0.
    EXPECT_GT(MeanChannel(p, RightProbe(p), 'b'), MeanChannel(p, LeftProbe(p), 'b') + 40)
        << "left " << MeanChannel(p, LeftProbe(p), 'b') << ", right " << MeanChannel(p, RightProbe(p), 'b');
    CloseAndCheckTheReport();
}

}  // namespace
