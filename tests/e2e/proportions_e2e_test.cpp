// True proportions and the vertical exaggeration in the real host: --true-aspect and --exaggeration for its
// calls (the values put back afterwards), their refusals, Ctrl+T and Ctrl+E with the dialog's report of a bad
// factor, each measured on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cubrix.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/lit_extent.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/window_helpers.h"

using namespace harness;

namespace {

// A flat section far from the origin: 4000 across, 400 up (Y, the axis the first view shows upwards), 40 deep.
const char kSection[] = "500000,-400,6100000,504000,0,6100040,500\n";

// The bars' width over their height is near ratio: within 3 % of the width, or a pixel and a half of the height.
std::function<bool(const ClientPicture &)> RatioNear(double ratio) {
    return [ratio](const ClientPicture &p) {
        const Extent e = BarsExtent(p);
        return e.count > 0 && std::fabs(e.Width() - ratio * e.Height()) <= std::max(0.03 * e.Width(), 1.5 * ratio);
    };
}

class ProportionsE2E : public ::testing::Test {
protected:
    ProportionsE2E() : folder_(RunnableFolder()) {
        CreateDirectoryA(ScratchFolder().c_str(), nullptr);
        trueAspect_.Remove();
        exaggeration_.Remove();
    }
    ~ProportionsE2E() override {
        if (view_ && IsWindow(view_)) PostClose(view_);
    }
    static std::string ScratchFolder() { return TestProgramFolder() + "proportions_e2e\\"; }
    void Start(const std::vector<std::string> &options) {
        std::vector<std::string> args = options;
        args.push_back(WriteScene(ScratchFolder(), kSection));
        host_.reset(new HostProcess);
        view_ = StartWithView(*host_, args);
        ASSERT_NE(view_, nullptr);
    }
    void Close() {
        PostClose(view_);
        DWORD code = 99;
        ASSERT_TRUE(host_->WaitForExit(kDefaultTimeoutMs, &code)) << host_->Output();
        view_ = nullptr;
        EXPECT_EQ(code, 0u) << host_->Errors();
    }
    // The view's client width over its height.
    double Shape() const {
        RECT r{};
        GetClientRect(view_, &r);
        return static_cast<double>(r.right) / r.bottom;
    }

    ScopedWorkingDirectory folder_;
    ScopedContinuousDrawing continuous_;
    ScopedRegistryValue trueAspect_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_TRUE_ASPECT_VALUE};
    ScopedRegistryValue exaggeration_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_VERTICAL_EXAGGERATION_VALUE};
    MsgBoxWatcher boxes_;
    std::unique_ptr<HostProcess> host_;
    HWND view_ = nullptr;
};

TEST_F(ProportionsE2E, TheOptionsShowTheTrueShapeStretchedUpwardsAndPutTheValuesBack) {
    Start({"--fit", "--true-aspect", "--exaggeration", "3"});
    EXPECT_EQ(trueAspect_.Type(), static_cast<DWORD>(REG_DWORD)) << "on for the host's calls";
    EXPECT_EQ(exaggeration_.Type(), static_cast<DWORD>(REG_SZ));
    ExpectPicture(view_, RatioNear(4000.0 / (400 * 3)), "4000 across, 400 stretched three times up");
    Close();
    EXPECT_FALSE(trueAspect_.Exists()) << "put back when the host ends";
    EXPECT_FALSE(exaggeration_.Exists());

    // Without them the section is stretched to the window's shape, and not upwards.
    Start({"--fit"});
    ExpectPicture(view_, RatioNear(10 * Shape()), "the specified stretch");
    Close();
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(ProportionsE2E, AFactorOutOfRangeOrMissingIsRefusedBeforeAnythingShows) {
    const struct {
        std::vector<std::string> args;
        const char *said;
    } cases[] = {
        {{"--exaggeration", "0"}, "--exaggeration needs a factor from 0.001 to 1000, not \"0\""},
        {{"--exaggeration", "3x"}, "--exaggeration needs a factor from 0.001 to 1000, not \"3x\""},
        {{"--exaggeration", "1e4"}, "--exaggeration needs a factor from 0.001 to 1000, not \"1e4\""},
        {{"--exaggeration"}, "--exaggeration needs a factor (a number from 0.001 to 1000)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        HostProcess host;
        ASSERT_TRUE(host.Start(c.args));
        DWORD code = 0;
        ASSERT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code));
        EXPECT_EQ(code, 1u);
        EXPECT_NE(host.Errors().find(c.said), std::string::npos) << host.Errors();
        EXPECT_FALSE(exaggeration_.Exists());
    }
}

TEST_F(ProportionsE2E, CtrlTSwitchesTrueProportionsAndCtrlEStretchesByATypedFactorAfterRefusingABadOne) {
    Start({"--fit"});
    ExpectPicture(view_, RatioNear(10 * Shape()), "the specified stretch");
    EXPECT_TRUE(SendUntilShown("Ctrl+T", [&] { PressKey(view_, 'T', {VK_CONTROL}); },
                               [&] { return RatioNear(10)(ClientPicture::Grab(view_)); }))
        << "10:1 in any window";
    EXPECT_EQ(trueAspect_.Type(), static_cast<DWORD>(REG_DWORD)) << "the choice is stored";

    HWND dialog = nullptr;
    SendUntilShown("Ctrl+E", [&] { PressKey(view_, 'E', {VK_CONTROL}); },
                   [&] { return (dialog = FindTopWindow("Vertical exaggeration", host_->Pid())) != nullptr; });
    ASSERT_NE(dialog, nullptr);
    HWND edit = FindWindowExA(dialog, nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TextOf(edit), "1");
    // Typed over what the edit holds, as a person selects it all and types.
    const auto typeFactor = [&](const char *text) {
        EXPECT_TRUE(SendUntilShown(
            "a factor typed",
            [&] {
                RECT r{};
                GetClientRect(edit, &r);
                Click(edit, Button::Left, r.right / 2, r.bottom / 2);
                PressKey(dialog, VK_END);
                PressKey(dialog, VK_HOME, {VK_SHIFT});
                for (const char *c = text; *c; ++c) TypeChar(dialog, *c);
            },
            [&] { return TextOf(edit) == text; }))
            << TextOf(edit);
    };
    typeFactor("x5");
    PressKey(dialog, VK_RETURN);
    ASSERT_TRUE(boxes_.WaitForCount(1, kDefaultTimeoutMs));
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"factor: 'x5' is not a valid floating point value"});
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays for a better factor";
    // The answered box is gone, and the dialog has the keyboard back, before it is typed into again.
    EXPECT_TRUE(WaitUntil([&] { return !FindWindowA(kDialogClass, kCubrixMessageCaption); }));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }, 5000)) << WindowCaption(GetForegroundWindow());
    typeFactor("5");
    EXPECT_TRUE(SendUntilShown("Enter", [&] { PressKey(dialog, VK_RETURN); }, [&] { return !IsWindowVisible(dialog); }))
        << "OK takes the factor";
    ExpectPicture(view_, RatioNear(4000.0 / (400 * 5)), "fitted again, 400 stretched five times up");
    EXPECT_EQ(boxes_.Texts().size(), 1u);
    Close();
}

}  // namespace
