// The host's --drawing-order option end to end: the two-bar fixture (a near bar of value 0, a far one of
// value 1000) in both row orders shows the same middle in far to near and in opaque, and as listed keeps the
// rows' difference; the registry value is set for the host's calls and put back; --help names the option and
// a wrong order ends the host. With the colour scale, --colour-opacity shows a block between two host layers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "cubrix.h"
#include "painters/colour_scale_painter.h"

namespace {

using namespace harness;

class DrawingOrderE2E : public ::testing::Test {
protected:
    DrawingOrderE2E() : folder_(RunnableFolder()) {
        CreateDirectoryA(ScratchFolder().c_str(), nullptr);
        painter_.Remove();  // the default painter
        order_.Remove();
    }
    static std::string ScratchFolder() { return TestProgramFolder() + "drawing_order_e2e\\"; }
    // HKCU\<product key> DrawingOrder as a number, -1 when absent or not a DWORD.
    long long Stored() const {
        DWORD value = 0;
        return order_.Dword(&value) ? static_cast<long long>(value) : -1;
    }
    // The middle of the view once the bars show there, with the host's run: the value during it, and the
    // value after it has ended.
    Colour Middle(const std::string &order, bool farFirst, long long *during) {
        HostProcess host;
        HWND view = StartWithView(host, {"--drawing-order", order, WriteScene(ScratchFolder(), TwoBarScene(farFirst))});
        if (view) *during = Stored();
        return MiddleThenClose(host, view);
    }

    ScopedWorkingDirectory folder_;
    ScopedActivePainter painter_;
    // Put back as it was afterwards.
    ScopedRegistryValue order_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_DRAWING_ORDER_VALUE};
    MsgBoxWatcher boxes_;
};

TEST_F(DrawingOrderE2E, FarToNearAndOpaqueShowTheSameInBothRowOrdersAndListedKeepsTheDifference) {
    const struct {
        const char *option;
        long long value;
    } orders[] = {{"listed", CUBRIX_ORDER_AS_LISTED},
                  {"far-to-near", CUBRIX_ORDER_FAR_TO_NEAR},
                  {"opaque", CUBRIX_ORDER_OPAQUE}};
    Colour middle[3][2];
    for (int o = 0; o < 3; ++o)
        for (int farFirst = 0; farFirst < 2; ++farFirst) {
            SCOPED_TRACE(std::string(orders[o].option) + (farFirst ? ", far bar first" : ", near bar first"));
            long long during = -2;
            middle[o][farFirst] = Middle(orders[o].option, farFirst != 0, &during);
            EXPECT_EQ(during, orders[o].value) << "set for the host's calls";
            EXPECT_EQ(Stored(), -1) << "put back when the host ends";
        }
    const Colour greenish = {205, 255, 31}, reddish = {255, 205, 31};
    // The efficient mode, where a registration left it on, gives the colours within 3 steps.
    EXPECT_TRUE(ColourNear(middle[0][0], greenish, 3)) << Text(middle[0][0]);
    EXPECT_TRUE(ColourNear(middle[0][1], reddish, 3)) << Text(middle[0][1]);
    EXPECT_TRUE(ColourNear(middle[1][0], reddish, 3)) << Text(middle[1][0]);
    EXPECT_TRUE(ColourNear(middle[1][1], reddish, 3)) << Text(middle[1][1]);
    EXPECT_TRUE(ColourNear(middle[2][0], middle[2][1], 0)) << Text(middle[2][0]) << " " << Text(middle[2][1]);
    EXPECT_FALSE(ColourNear(middle[2][0], reddish, 8) || ColourNear(middle[2][0], greenish, 8))
        << "opaque does not blend: " << Text(middle[2][0]);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(DrawingOrderE2E, ColourOpacityShowsTheBlockBetweenTwoHostLayersForTheHostsCallsOnly) {
    ASSERT_TRUE(painter_.SetString(CUBRIX_COLOUR_SCALE_NAME));
    ScopedValueSettings settings;
    ScopedRegistryValue &opacity = settings.Opacity();
    // Listed block first: the order, not the rows, puts it between the layers.
    const std::string scene = "-1,-1,0.5,1,1,1.5,1000\n-1,-1,-1,1,1,0,0\n-1,-1,2,1,1,3,0\n";
    // Far to near over black, each face its map colour: by opacity, or blended with its own colour.
    auto expected = [](bool byOpacity) {
        double out[3] = {0, 0, 0};
        for (double t : {0.0, 1.0, 0.0}) {
            uint8_t rgb[3];
            ColourMapAt(TColourMap::Sequential, t, rgb);
            const double a = ColourOpacityAt(TColourMap::Sequential, t);
            for (int c = 0; c < 3; ++c) {
                const double colour = rgb[c] / 255.0;
                out[c] = byOpacity ? colour * a + (1 - a) * out[c] : colour + (1 - std::sqrt(colour)) * out[c];
            }
        }
        return Colour{static_cast<int>(std::lround(out[0] * 255)), static_cast<int>(std::lround(out[1] * 255)),
                      static_cast<int>(std::lround(out[2] * 255))};
    };
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "--colour-opacity" : "without it");
        HostProcess host;
        std::vector<std::string> args = {"--drawing-order", "far-to-near"};
        if (on) args.push_back("--colour-opacity");
        args.push_back(WriteScene(ScratchFolder(), scene));
        HWND view = StartWithView(host, args);
        DWORD during = 99;
        const bool stored = opacity.Dword(&during);
        const Colour middle = MiddleThenClose(host, view);
        EXPECT_EQ(stored, on) << "set for the host's calls";
        if (on) EXPECT_EQ(during, 1u);
        DWORD after = 0;
        EXPECT_FALSE(opacity.Dword(&after)) << "put back when the host ends";
        // The efficient mode, where a registration left it on, gives the colours within 3 steps.
        EXPECT_TRUE(ColourNear(middle, expected(on), 4)) << Text(middle) << ", the faces give " << Text(expected(on));
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(DrawingOrderE2E, HelpNamesTheOptionAndAWrongOrderEndsTheHost) {
    {
        HostProcess host;
        ASSERT_TRUE(host.Start({"--help"})) << HostPath();
        DWORD code = 99;
        ASSERT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code));
        EXPECT_EQ(code, 0u);
        for (const char *text : {"--drawing-order O", "listed", "far-to-near", "opaque", CUBRIX_DRAWING_ORDER_VALUE,
                                 "--colour-opacity", CUBRIX_COLOUR_OPACITY_VALUE})
            EXPECT_NE(host.Output().find(text), std::string::npos) << text;
    }
    for (const char *wrong : {"sideways", ""}) {
        SCOPED_TRACE(*wrong ? wrong : "no order");
        HostProcess host;
        ASSERT_TRUE(host.Start(*wrong ? std::vector<std::string>{"--drawing-order", wrong}
                                      : std::vector<std::string>{"--drawing-order"}))
            << HostPath();
        DWORD code = 99;
        ASSERT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code));
        EXPECT_EQ(code, 1u);
        EXPECT_NE(host.Errors().find("--drawing-order needs listed, far-to-near or opaque"), std::string::npos)
            << host.Errors();
        EXPECT_TRUE(host.ModalResults().empty()) << "no view shown";
    }
}

}  // namespace
