// The axes box in the real host: the registry value shows it from the first picture, and Ctrl+B, typed as a
// user types it, takes it away and brings it back (the menu item's check is view_axes_box_test's: under Wine a
// menu cannot be read from another process).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"
#include "tests/harness/test_folder.h"
#include "cubrix.h"

namespace {

using namespace harness;

// A UTM-placed model of 4 x 3 columns and 3 layers, as a geophysicist's export gives it.
std::string UtmModel() {
    std::string csv;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                csv += std::to_string(500000 + 1000 * i) + "," + std::to_string(7000000 + 1000 * j) + "," +
                       std::to_string(-300 + 100 * k) + "," + std::to_string(501000 + 1000 * i) + "," +
                       std::to_string(7001000 + 1000 * j) + "," + std::to_string(-200 + 100 * k) + "," +
                       std::to_string(100 * (i + j + k)) + "\n";
    return csv;
}

// The labels' white: the bars' lit colours are never all three channels this bright together.
int LabelPixels(const ClientPicture &p) {
    return p.Count(RECT{0, 0, p.Width(), p.Height()},
                   [](const Colour &c) { return c.r > 220 && c.g > 220 && c.b > 220; });
}
bool ShowsLabels(const ClientPicture &p) { return LabelPixels(p) > 40; }
bool ShowsNoLabels(const ClientPicture &p) {
    return p.CountNonBlack(RECT{0, 0, p.Width(), p.Height()}) > 0 && LabelPixels(p) == 0;
}

TEST(AxesBoxE2E, TheValueShowsItFromTheFirstPictureAndCtrlBTurnsItOffAndOn) {
    ScopedWorkingDirectory folder(RunnableFolder());
    ScopedRegistryValue value(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_AXES_BOX_VALUE);
    value.MakeKey();
    MsgBoxWatcher boxes;
    const std::string scratch = TestProgramFolder() + "axes_box_e2e\\";
    CreateDirectoryA(scratch.c_str(), nullptr);
    const std::string scene = WriteScene(scratch, UtmModel());
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "value 1" : "value 0");
        ASSERT_TRUE(value.SetDword(on ? 1 : 0));
        HostProcess host;
        HWND view = StartWithView(host, {"--fit", scene});
        ASSERT_NE(view, nullptr);
        ExpectPicture(view, on ? ShowsLabels : ShowsNoLabels, on ? "the box's labels" : "the bars alone");
        EXPECT_TRUE(SendUntilShown("Ctrl+B", [&] { PressKey(view, 'B', {VK_CONTROL}); },
                                   [&] { return (on ? ShowsNoLabels : ShowsLabels)(ClientPicture::Grab(view)); }))
            << "Ctrl+B turns the box " << (on ? "off" : "on") << "; labels " << LabelPixels(ClientPicture::Grab(view));
        PostClose(view);
        DWORD code = 99;
        ASSERT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code)) << host.Output();
        EXPECT_EQ(code, 0u) << host.Errors();
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
