// The host's floating-point settings are its own, in a real host process: one with Delphi's defaults (x87
// exceptions unmasked, extended precision; on 64-bit SSE's too) from the start or only around the call, and
// one with the settings a program starts with. The view shows and closes with 2, and after the load, the
// call and the messages handled later the host finds its control words as it set them, no exception
// pending and 1.0/3.0 the double it was; a painter plug-in paints under the library's settings throughout.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"

namespace {

using namespace harness;

// The rest of the line after prefix; "(none)" when no line has it.
std::string LineAfter(const std::string &out, const std::string &prefix) {
    const size_t at = out.find(prefix);
    if (at == std::string::npos) return "(none)";
    const size_t from = at + prefix.size(), end = out.find_first_of("\r\n", from);
    return out.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

class FpSettings : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder() + "fp_settings_e2e\\";
        RemoveFolder(folder_);
        ASSERT_TRUE(CopyFolder(RunnableFolder(), folder_));
        ASSERT_TRUE(
            CopyFileA((TestProgramFolder() + "fp_host.exe").c_str(), (folder_ + "fp_host.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "painter_plugins\\fp_probe_plugin.dll").c_str(),
                              (folder_ + "Painters\\fp_probe_plugin.dll").c_str(), FALSE));
        ASSERT_TRUE(stored_.SetString("FP probe"));
    }
    void TearDown() override {
        if (host_.Running()) host_.Kill();
    }

    std::string folder_;
    ScopedActivePainter stored_;
    ScopedContinuousDrawing continuous_;  // frames go on while the view is hidden
    MsgBoxWatcher boxes_;
    HostProcess host_;
};

TEST_P(FpSettings, TheHostKeepsItsOwn) {
    ScopedWorkingDirectory working(folder_);
    ASSERT_TRUE(host_.Start({GetParam()}, {}, folder_ + "fp_host.exe"));
    // A host that ends in the load shows no view: no need to wait the whole time for one.
    WaitUntil([&] { return FindTopWindow(kViewCaption, host_.Pid()) || !host_.Running(); });
    HWND view = host_.WaitForView(host_.Running() ? kDefaultTimeoutMs : 0);
    DWORD code = 99;
    ASSERT_NE(view, nullptr) << (host_.WaitForExit(0, &code) ? "the host ended with " + std::to_string(code)
                                                             : std::string("the host runs without a view"))
                             << "; stdout: " << host_.Output() << "\nstderr: " << host_.Errors();
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), 'b'); },
                  "the host's bar in the probe painter's blue");
    PostClose(view);
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << "the call never returned: " << host_.Output();
    EXPECT_EQ(code, 0u) << "stdout: " << host_.Output() << "\nstderr: " << host_.Errors();
    EXPECT_EQ(host_.ModalResults(), std::vector<int>{2}) << host_.Output();
    const std::string out = host_.Output();
    for (const char *when : {"after load", "after call", "after messages"}) {
        const std::string expected = LineAfter(out, std::string("fp ") + when + " expected: ");
        EXPECT_NE(expected, "(none)") << when << ": " << out;
        EXPECT_EQ(LineAfter(out, std::string("fp ") + when + ": "), expected) << when;
    }
    // The library's own settings, in the frames of the showing and in those the host's loop serves later.
    for (const char *when : {"during call", "after messages"})
        EXPECT_EQ(LineAfter(out, std::string("fp painter ") + when + ": "), "cw=0x027f mxcsr=0x1f80")
            << when << ": " << out;
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
}

INSTANTIATE_TEST_SUITE_P(Hosts, FpSettings, ::testing::Values("start", "around", "plain"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

}  // namespace
