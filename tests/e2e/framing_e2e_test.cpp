// Fit to bars and pan end to end: the real host shows bars far from the origin, Ctrl+F, the --fit option and the
// registry value frame them, a middle-button drag moves what was picked with the pointer, and Reset All gives
// the first picture back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"
#include "tests/harness/window_helpers.h"
#include "cubrix.h"

using namespace harness;

namespace {

using namespace harness;

const char kInfoCaption[] = "Selected bar information";
// Nine thin tiles in a 3 x 3 grid around (1026, 2026), 12 units wide with 8 between them: nothing near the
// origin, where the view looks at first. Row number i*3 + j is the tile in column i, row j; its value is 500·i.
std::string FarTiles() {
    std::string csv;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int x = 1000 + 20 * i, y = 2000 + 20 * j;
            csv += std::to_string(x) + "," + std::to_string(y) + ",0," + std::to_string(x + 12) + "," +
                   std::to_string(y + 12) + ",0.5," + std::to_string(500 * i) + "\n";
        }
    return csv;
}
// One bar left of the centre, one right of it: the specified first picture shows both.
const char kTwoBars[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,0.5,1000\n";

// The lit pixels of a picture, leaving out the axis cross in the top right corner.
struct Lit {
    int count = 0;
    RECT box = {0, 0, 0, 0};
    double x = 0, y = 0;  // their mean position
};
Lit LitPixels(const ClientPicture &p) {
    Lit lit;
    const RECT cross = p.Fraction(0.8, 0, 1, 0.25);
    double sx = 0, sy = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            if (IsBlack(p.At(x, y)) || (x >= cross.left && y < cross.bottom)) continue;
            if (lit.count == 0) lit.box = {x, y, x + 1, y + 1};
            lit.box.left = std::min<LONG>(lit.box.left, x);
            lit.box.right = std::max<LONG>(lit.box.right, x + 1);
            lit.box.top = std::min<LONG>(lit.box.top, y);
            lit.box.bottom = std::max<LONG>(lit.box.bottom, y + 1);
            sx += x;
            sy += y;
            ++lit.count;
        }
    if (lit.count > 0) lit.x = sx / lit.count, lit.y = sy / lit.count;
    return lit;
}
// A frame was drawn (the axis cross shows) and nothing else is lit.
bool OnlyTheCross(const ClientPicture &p) {
    return p.CountNonBlack(p.Fraction(0.8, 0, 1, 0.25)) > 0 && LitPixels(p).count == 0;
}
// The bars spread over most of the view's width or height, centred, and kept off the edges.
bool Spread(const ClientPicture &p) {
    const Lit lit = LitPixels(p);
    const int w = p.Width(), h = p.Height();
    if (w == 0 || lit.count == 0) return false;
    const bool wide = (lit.box.right - lit.box.left) * 10 >= w * 7 || (lit.box.bottom - lit.box.top) * 10 >= h * 7;
    const bool centred = std::fabs(lit.x - w / 2.0) < w * 0.05 && std::fabs(lit.y - h / 2.0) < h * 0.05;
    const bool inside = lit.box.left >= 2 && lit.box.top >= 2 && lit.box.right <= w - 2 && lit.box.bottom <= h - 2;
    return wide && centred && inside;
}
// The tiles fill the view: spread so, and a good share of it lit.
bool Fitted(const ClientPicture &p) { return Spread(p) && LitPixels(p).count * 5 >= p.Width() * p.Height(); }
// The middle of the lit rectangle through (x, y): half way along its lit run across and its lit run down.
POINT MiddleOfTileAt(const ClientPicture &p, int x, int y) {
    const auto lit = [&](int px, int py) { return !IsBlack(p.At(px, py)) && p.At(px, py).r >= 0; };
    if (!lit(x, y)) return POINT{-1, -1};
    int left = x, right = x, top = y, bottom = y;
    while (lit(left - 1, y)) --left;
    while (lit(right + 1, y)) ++right;
    while (lit(x, top - 1)) --top;
    while (lit(x, bottom + 1)) ++bottom;
    return POINT{(left + right) / 2, (top + bottom) / 2};
}
// The text the information window shows right of "index = ".
std::string ShownIndex(HWND info) {
    bool found = false;
    const std::string text = harness::LabelRightOf(info, "index = ", &found);
    return found ? text : "(no index label)";
}

// HKCU\<product key> FitToBars as the test leaves and finds it: absent, a DWORD or a text.
struct Stored {
    DWORD type;  // REG_NONE: absent
    DWORD number;
};
Stored ReadStored() {
    Stored s{REG_NONE, 0};
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return s;
    BYTE data[64] = {};
    DWORD size = sizeof data, type = REG_NONE;
    if (RegQueryValueExA(key, CUBRIX_FIT_TO_BARS_VALUE, nullptr, &type, data, &size) == ERROR_SUCCESS) {
        s.type = type;
        if (type == REG_DWORD) std::memcpy(&s.number, data, sizeof s.number);
    }
    RegCloseKey(key);
    return s;
}
void Store(DWORD type, DWORD number) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (type == REG_NONE) RegDeleteValueA(key, CUBRIX_FIT_TO_BARS_VALUE);
    else if (type == REG_DWORD)
        RegSetValueExA(key, CUBRIX_FIT_TO_BARS_VALUE, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), 4);
    else RegSetValueExA(key, CUBRIX_FIT_TO_BARS_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE *>("1"), 2);
    RegCloseKey(key);
}

class FramingE2E : public ::testing::Test {
protected:
    FramingE2E() : folder_(RunnableFolder()), before_(ReadStored()) {
        CreateDirectoryA(ScratchFolder().c_str(), nullptr);
        Store(REG_NONE, 0);
        // The default painter's colours, whatever painter a test before this one (one that died, say) left active.
        painter_.Remove();
    }
    ~FramingE2E() override {
        if (view_ && IsWindow(view_)) PostClose(view_);
        Store(before_.type, before_.number);
    }
    static std::string ScratchFolder() { return TestProgramFolder() + "framing_e2e\\"; }
    std::string Scene(const std::string &csv) { return WriteScene(ScratchFolder(), csv); }
    void Start(const std::vector<std::string> &args) {
        view_ = StartWithView(host_, args);
        ASSERT_NE(view_, nullptr);
    }
    void Close() {
        PostClose(view_);
        DWORD code = 99;
        ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << host_.Output();
        view_ = nullptr;
        EXPECT_EQ(code, 0u) << host_.Errors();
        EXPECT_EQ(host_.ModalResults(), std::vector<int>{2});
    }

    ScopedWorkingDirectory folder_;
    Stored before_;
    ScopedActivePainter painter_;
    MsgBoxWatcher boxes_;
    HostProcess host_;
    HWND view_ = nullptr;
};

TEST_F(FramingE2E, FarBarsShowNothingUntilCtrlFFitsThemIntoTheView) {
    Start({Scene(FarTiles())});
    ExpectPicture(view_, OnlyTheCross, "a frame with nothing but the axis cross");
    EXPECT_TRUE(SendUntilShown("Ctrl+F", [&] { PressKey(view_, 'F', {VK_CONTROL}); },
                               [&] { return Fitted(ClientPicture::Grab(view_)); }))
        << "Ctrl+F centres the tiles and fills the view with them";
    // Scaled, the tiles keep their painter's colours: value 0 red on the left, 1000 green on the right.
    const ClientPicture fitted = ClientPicture::Grab(view_);
    const Lit lit = LitPixels(fitted);
    const LONG bw = lit.box.right - lit.box.left, bh = lit.box.bottom - lit.box.top;
    const RECT low = {lit.box.left + bw / 20, lit.box.bottom - bh / 5, lit.box.left + bw / 5, lit.box.bottom - bh / 20};
    EXPECT_TRUE(MostlyDominant(fitted, low, 'r')) << "the tile of value 0 in red";
    const RECT high = {lit.box.right - bw / 5, lit.box.bottom - bh / 5, lit.box.right - bw / 20, lit.box.bottom - bh / 20};
    EXPECT_TRUE(MostlyDominant(fitted, high, 'g')) << "the tile of value 1000 in green";
    Close();
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(FramingE2E, TheOptionAndTheRegistryValueFitTheFirstPictureAndTheOptionPutsTheValueBack) {
    const struct {
        const char *name;
        DWORD type, number;  // stored before the host starts
        bool option, fitted;
    } cases[] = {
        {"--fit, no value before", REG_NONE, 0, true, true},
        {"--fit, 0 before", REG_DWORD, 0, true, true},
        {"value 1", REG_DWORD, 1, false, true},
        {"value 0", REG_DWORD, 0, false, false},
        {"value \"1\" as text", REG_SZ, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.type, c.number);
        std::vector<std::string> args = {Scene(FarTiles())};
        if (c.option) args.insert(args.begin(), "--fit");
        HostProcess host;
        ASSERT_TRUE(host.Start(args)) << HostPath();
        view_ = host.WaitForView();
        ASSERT_NE(view_, nullptr) << host.Errors();
        BringToFront(view_);
        if (c.option) {
            EXPECT_EQ(ReadStored().type, static_cast<DWORD>(REG_DWORD));
            EXPECT_EQ(ReadStored().number, 1u) << "on for the host's calls";
        }
        ExpectPicture(view_, c.fitted ? Fitted : OnlyTheCross,
                      c.fitted ? "the tiles fill the first picture" : "the specified view of the origin");
        PostClose(view_);
        ASSERT_TRUE(host.WaitForExit()) << host.Output();
        view_ = nullptr;
        EXPECT_EQ(host.ModalResults(), std::vector<int>{2});
        const Stored after = ReadStored();
        EXPECT_EQ(after.type, c.type) << "put back when the host ends";
        if (c.type == REG_DWORD) {
            EXPECT_EQ(after.number, c.number);
        }
    }
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(FramingE2E, AMiddleDragMovesThePickedTileWithThePointer) {
    Start({"--fit", Scene(FarTiles())});
    const ClientPicture fitted = ExpectPicture(view_, Fitted, "the tiles fitted");
    const int w = fitted.Width(), h = fitted.Height();
    SendUntilShown("Ctrl+I", [&] { PressKey(view_, 'I', {VK_CONTROL}); },
                   [&] { return FindTopWindow(kInfoCaption, host_.Pid()) != nullptr; });
    HWND info = FindTopWindow(kInfoCaption, host_.Pid());
    ASSERT_NE(info, nullptr);
    SetWindowPos(info, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    BringToFront(view_);
    // The middle tile (row 4) is at the centre; a pick at a corner tile first, so that the next one shows.
    const auto pickAt = [&](int x, int y, const char *index) {
        return SendUntilShown(
            "p and a click",
            [&] {
                TypeChar(view_, 'p');
                Click(view_, Button::Left, x, y);
            },
            [&] { return ShownIndex(info) == index; });
    };
    const Lit before = LitPixels(fitted);
    const POINT middleBefore = MiddleOfTileAt(fitted, w / 2, h / 2);
    EXPECT_TRUE(pickAt(static_cast<int>(before.box.left) + 6, static_cast<int>(before.box.bottom) - 6, "0"))
        << "the tile of row 0 at the bottom left";
    EXPECT_TRUE(pickAt(w / 2, h / 2, "4")) << "the middle tile at the centre";

    const int dx = w / 5, dy = h / 6;
    Drag(view_, Button::Middle, w / 2, h / 2, w / 2 + dx, h / 2 + dy, 10);
    // A frame drawn during the drag already differs: wait for the one after the last move.
    const auto movedBy = [](POINT a, POINT b, int dx, int dy) {
        return std::abs(a.x - b.x - dx) <= 3 && std::abs(a.y - b.y - dy) <= 3;
    };
    const ClientPicture panned = ExpectPicture(
        view_,
        [&](const ClientPicture &p) { return movedBy(MiddleOfTileAt(p, w / 2 + dx, h / 2 + dy), middleBefore, dx, dy); },
        "the middle tile where the pointer left it");
    // The tiles at the edges leave the view: the middle one is followed instead.
    const POINT middleAfter = MiddleOfTileAt(panned, w / 2 + dx, h / 2 + dy);
    EXPECT_NEAR(middleAfter.x - middleBefore.x, dx, 3) << "the middle tile went with the pointer";
    EXPECT_NEAR(middleAfter.y - middleBefore.y, dy, 3);
    EXPECT_TRUE(pickAt(w / 2 + dx, h / 2 + dy, "4")) << "a pick where the pointer took it finds the middle tile";
    Close();
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(FramingE2E, ResetAllAfterAFitAndAShiftRightPanGivesTheFirstPictureBack) {
    Start({Scene(kTwoBars)});
    const ClientPicture first = ExpectPicture(
        view_,
        [](const ClientPicture &p) {
            return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)) && p.CountNonBlack(CentreProbe(p)) == 0;
        },
        "both bars");
    const int area = first.Width() * first.Height();
    EXPECT_TRUE(SendUntilShown("Ctrl+F", [&] { PressKey(view_, 'F', {VK_CONTROL}); },
                               [&] { return Spread(ClientPicture::Grab(view_)); }));
    const ClientPicture fitted = ClientPicture::Grab(view_);
    EXPECT_GT(LitDifference(fitted, first), area / 20) << "the fit changed the picture";
    const int w = first.Width(), h = first.Height();
    // On the left bar, which the pan moves towards the centre.
    const POINT grip = {w / 5, h / 2};
    const POINT barBefore = MiddleOfTileAt(fitted, grip.x, grip.y);
    Drag(view_, Button::Right, grip.x, grip.y, grip.x + w / 10, grip.y, 10, {VK_SHIFT});
    // Waits for the frame after the last move, not one drawn during the drag.
    const ClientPicture panned = ExpectPicture(
        view_,
        [&](const ClientPicture &p) {
            return std::abs(MiddleOfTileAt(p, grip.x + w / 10, grip.y).x - barBefore.x - w / 10) <= 3;
        },
        "the bar where the pointer left it");
    const POINT barAfter = MiddleOfTileAt(panned, grip.x + w / 10, grip.y);
    EXPECT_NEAR(barAfter.x - barBefore.x, w / 10, 3) << "Shift with the right button pans";
    EXPECT_NEAR(barAfter.y - barBefore.y, 0, 3);
    EXPECT_TRUE(SendUntilShown("Ctrl+A", [&] { PressKey(view_, 'A', {VK_CONTROL}); },
                               [&] { return LitDifference(ClientPicture::Grab(view_), first) < area / 200; }))
        << "Ctrl+A gives the first picture back";
    Close();
    EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace
