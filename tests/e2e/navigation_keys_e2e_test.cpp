// The wheel, the keys and Alt with the mouse in the real host, driven with real input: the wheel zooms towards
// the bar under the pointer, an Alt drag towards the viewer stops at the nearest bar, the number keys take the
// preset views, the arrows turn, + and - zoom, and Alt let go after an Alt drag leaves the keys with the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"

namespace {

using namespace harness;

// One bar left of the centre, one right of it.
const char kTwoBars[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,1000\n";
// One bar six times as tall (along Z) as it is wide and deep.
const char kTallBar[] = "-0.5,-0.5,-3,0.5,0.5,3,500\n";

RECT Whole(const ClientPicture &p) { return p.Fraction(0, 0, 1, 1); }
// Whether a pixel belongs to the bars' part of the view: not to the axis cross's corner (upper right).
bool InScene(const ClientPicture &p, int x, int y) { return x < p.Width() * 8 / 10 || y > p.Height() / 4; }
int Lit(const ClientPicture &p) {
    int n = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) n += InScene(p, x, y) && !IsBlack(p.At(x, y));
    return n;
}
// The box around every lit pixel of the bars.
RECT LitBox(const ClientPicture &p) {
    RECT box{p.Width(), p.Height(), 0, 0};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (InScene(p, x, y) && !IsBlack(p.At(x, y))) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}
// Height over width of the lit box; 0 for a picture with nothing lit.
double Tallness(const ClientPicture &p) {
    const RECT b = LitBox(p);
    return b.right > b.left ? double(b.bottom - b.top) / (b.right - b.left) : 0.0;
}
bool Same(const ClientPicture &a, const ClientPicture &b) { return LitDifference(a, b) < Area(Whole(a)) / 200; }

class NavigationKeysE2E : public ::testing::Test {
protected:
    NavigationKeysE2E() : folder_(RunnableFolder()) { CreateDirectoryA(ScratchFolder().c_str(), nullptr); }
    ~NavigationKeysE2E() override {
        if (view_ && IsWindow(view_)) PostClose(view_);
    }
    static std::string ScratchFolder() { return TestProgramFolder() + "navigation_keys_e2e\\"; }

    // The host started with these arguments and csv as its scene; its first frame: bars, and black in the
    // lower left corner (not the window's background before the first frame).
    void Start(std::vector<std::string> args, const char *csv) {
        args.push_back(WriteScene(ScratchFolder(), csv));
        host_ = std::make_unique<HostProcess>();
        view_ = StartWithView(*host_, args);
        ASSERT_NE(view_, nullptr);
        first_ = Until([](const ClientPicture &p) {
            return Lit(p) > Area(Whole(p)) / 100 && Dark(p, p.Fraction(0, 0.9, 0.05, 1));
        }, "the bars");
        ASSERT_FALSE(first_.Empty());
    }
    ClientPicture Until(const std::function<bool(const ClientPicture &)> &pred, const char *what) {
        return ExpectPicture(view_, pred, what);
    }
    ClientPicture Now() const { return ClientPicture::Grab(view_); }
    // Whether the host's window thread is in a menu's loop (the menu bar active).
    bool MenuActive() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetWindowThreadProcessId(view_, nullptr), &info) && (info.flags & GUI_INMENUMODE);
    }
    void Close() {
        PostClose(view_);
        ASSERT_TRUE(host_->WaitForExit()) << host_->Output();
        view_ = nullptr;
        EXPECT_EQ(host_->ModalResults(), std::vector<int>{2});
        EXPECT_TRUE(boxes_.Texts().empty());
    }

    ScopedWorkingDirectory folder_;
    MsgBoxWatcher boxes_;
    std::unique_ptr<HostProcess> host_;
    HWND view_ = nullptr;
    ClientPicture first_;
};

TEST_F(NavigationKeysE2E, TheWheelZoomsTowardsTheBarUnderThePointer) {
    Start({}, kTwoBars);
    const RECT left = LeftProbe(first_);
    const POINT at{(left.left + left.right) / 2, (left.top + left.bottom) / 2};
    const RECT leftHalf = first_.Fraction(0, 0, 0.5, 1);
    const int before = first_.CountNonBlack(leftHalf);
    // Forward, towards the left bar: it grows about the pointer, and the right bar goes out to the right.
    int notches = 0;
    const bool grew = SendUntilShown(
        "three wheel notches forward",
        [&] {
            Wheel(view_, at.x, at.y, 3 * WHEEL_DELTA);
            notches += 3;
        },
        [&] { return Now().CountNonBlack(leftHalf) * 10 > before * 13; });
    const ClientPicture nearer = Now();
    EXPECT_TRUE(grew) << "lit in the left half: " << before << " before, " << nearer.CountNonBlack(leftHalf) << " after; "
                      << WhoHasTheInput(view_);
    EXPECT_TRUE(MostlyLit(nearer, RECT{at.x - 4, at.y - 4, at.x + 4, at.y + 4})) << "the bar stays under the pointer";
    EXPECT_GT(LitBox(nearer).right, LitBox(first_).right) << "the right bar moved outwards";
    // Back by as many notches: the first picture.
    Wheel(view_, at.x, at.y, -notches * WHEEL_DELTA);
    Until([&](const ClientPicture &p) { return Same(p, first_); }, "the first picture after as many notches back");
    Close();
}

TEST_F(NavigationKeysE2E, AfterAFitAnAltDragTowardsTheViewerStopsBeforeTheViewGoesEmpty) {
    const struct {
        const char *name, *csv;
        int litPercent;  // at least this much of the view lit where the drag stops
    } cases[] = {
        // The line of sight meets the bar: it stops in front of it, which fills the view.
        {"one wide bar", "-3.5,-1,-1,3.5,1,1,0\n", 80},
        // It runs between the bars: it stops while they still show at the sides.
        {"two bars with a gap", kTwoBars, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Start({"--fit"}, c.csv);
        const int w = first_.Width(), h = first_.Height();
        // Alt: 10 times as far. 160 pixels down is some 22 units nearer, where the scene lay about 10 away.
        Drag(view_, Button::Right, w / 2, h / 2 - 80, w / 2, h / 2 + 80, 16, {VK_MENU});
        const ClientPicture closer = Until(
            [&](const ClientPicture &p) { return LitBox(p).right - LitBox(p).left > LitBox(first_).right - LitBox(first_).left + 20; },
            "the bars nearer, reaching wider");
        EXPECT_GT(Lit(closer), Area(Whole(closer)) * c.litPercent / 100) << "the view is not empty";
        Close();
    }
}

TEST_F(NavigationKeysE2E, AfterAnAltRightDragTheNextKeyGoesToTheViewNotToTheMenu) {
    Start({}, kTwoBars);
    const int w = first_.Width(), h = first_.Height();
    // Up: away from the viewer, the bars smaller but in view.
    Drag(view_, Button::Right, w / 2, h / 2 + 20, w / 2, h / 2 - 10, 6, {VK_MENU});
    const ClientPicture away =
        Until([&](const ClientPicture &p) { return Lit(p) * 10 < Lit(first_) * 9; }, "the bars moved away");
    // Alt is let go: the menu bar would take the keys at once if it opened.
    Sleep(500);
    const bool menu = MenuActive();
    EXPECT_FALSE(menu) << "the menu bar is active after Alt was let go";
    // Wherever the keyboard is, as a person's next key: the arrow turns the scene.
    PressKeyHere(VK_RIGHT);
    EXPECT_TRUE(WaitForPicture(view_, [&](const ClientPicture &p) { return LitDifference(p, away) > Lit(away) / 10; },
                               10000))
        << "the arrow key after the drag turns the view; " << WhoHasTheInput(view_);
    if (menu) PressKeyHere(VK_ESCAPE);
    Close();
}

TEST_F(NavigationKeysE2E, NumberKeysTakeThePresetViewsArrowsTurnAndPlusMinusZoom) {
    Start({}, kTallBar);
    // The view's first coordinate system puts Z into the screen: the tall bar shows end on, a square.
    ASSERT_LT(Tallness(first_), 1.5);
    // From the south Z stands up the screen, from above it points at the viewer; both fitted to the window,
    // whose picture is stretched to its width (a square shows 0.6 as tall as wide).
    EXPECT_TRUE(SendUntilShown("4", [&] { PressKey(view_, '4'); }, [&] { return Tallness(Now()) > 2.5; }))
        << "from the south the bar stands tall; tallness " << Tallness(Now());
    const ClientPicture tall = Now();
    EXPECT_GT(LitBox(tall).bottom - LitBox(tall).top, tall.Height() * 6 / 10) << "fitted to the window's height";
    EXPECT_TRUE(SendUntilShown("1", [&] { PressKey(view_, '1'); },
                               [&] { const double t = Tallness(Now()); return t > 0.4 && t < 0.9; }))
        << "from above it shows end on; tallness " << Tallness(Now());
    EXPECT_TRUE(SendUntilShown("2", [&] { PressKey(view_, '2'); }, [&] { return Tallness(Now()) > 2.5; }))
        << "from the north it stands tall too";

    // The arrows turn, and back; + comes nearer and - goes back.
    const ClientPicture north = Now();
    PressKeyHere(VK_RIGHT);
    const ClientPicture turned = Until([&](const ClientPicture &p) { return !Same(p, north); }, "turned by Right");
    EXPECT_LT(Tallness(turned), Tallness(north) * 1.01 + 0.05) << "a turn about the vertical keeps the bar's height";
    PressKeyHere(VK_LEFT);
    Until([&](const ClientPicture &p) { return Same(p, north); }, "Left turns it back");
    PressKeyHere(VK_UP);
    Until([&](const ClientPicture &p) { return !Same(p, north); }, "Up tips it");
    PressKeyHere(VK_DOWN);
    Until([&](const ClientPicture &p) { return Same(p, north); }, "Down tips it back");
    TypeCharHere('+');
    Until([&](const ClientPicture &p) { return Lit(p) > Lit(north) * 11 / 10; }, "+ brings it nearer");
    TypeCharHere('-');
    Until([&](const ClientPicture &p) { return Same(p, north); }, "- takes it back");
    Close();
}

}  // namespace
