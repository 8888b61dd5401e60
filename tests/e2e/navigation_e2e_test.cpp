// Navigation end to end: the real host shows the view through cubrix.dll, and real mouse and keyboard input
// turns the scene, moves it away, picks a bar and fills the information window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/window_helpers.h"

namespace {

using namespace harness;

const char kInfoCaption[] = "Selected bar information";
// One bar left of the centre (value 0), one right of it (value 1000), row numbers 0 and 1.
const char kTwoBars[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,0.5,1000\n";

RECT Whole(const ClientPicture &p) { return p.Fraction(0, 0, 1, 1); }
POINT Centre(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Mean of r + g + b over the region.
double Brightness(const ClientPicture &p, const RECT &r) {
    long long sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const Colour c = p.At(x, y);
            sum += c.r + c.g + c.b;
        }
    return static_cast<double>(sum) / Area(r);
}
// The static child windows of the information window, as the user sees them.
struct Label {
    RECT rect;
    std::string text;
};
std::vector<Label> Labels(HWND window) {
    std::vector<Label> labels;
    for (const harness::ChildWindow &w : harness::ChildWindows(window))
        if (lstrcmpiA(w.cls.c_str(), "Static") == 0) labels.push_back({w.screenRect, w.text});
    return labels;
}
// The text of the label standing right of the one captioned caption, on its line.
std::string ValueNextTo(HWND window, const std::string &caption) {
    const std::vector<Label> labels = Labels(window);
    for (const Label &name : labels) {
        if (name.text != caption) continue;
        const Label *best = nullptr;
        for (const Label &l : labels)
            if (&l != &name && std::abs(l.rect.top - name.rect.top) <= 2 && l.rect.left > name.rect.left &&
                (!best || l.rect.left < best->rect.left))
                best = &l;
        return best ? best->text : "(nothing right of \"" + caption + "\")";
    }
    return "(no label \"" + caption + "\")";
}
std::vector<std::string> ShownValues(HWND info) {
    std::vector<std::string> values;
    for (const char *c : {"minX = ", "minY = ", "minZ = ", "maxX = ", "maxY = ", "maxZ = ", "conductivity = ",
                          "index = "})
        values.push_back(ValueNextTo(info, c));
    return values;
}
// The drawing area: the client area left of the panel (the one child that is not a label).
RECT DrawingArea(HWND info) {
    RECT client = {};
    GetClientRect(info, &client);
    HWND panel = FindWindowExA(info, nullptr, "FormlibPanel", nullptr);
    if (panel) {
        RECT r;
        GetWindowRect(panel, &r);
        POINT p{r.left, r.top};
        ScreenToClient(info, &p);
        client.right = p.x;
    }
    return client;
}
int GreenIn(HWND info) {
    const ClientPicture p = ClientPicture::Grab(info);
    return p.CountDominant(DrawingArea(info), 'g');
}

class NavigationE2E : public ::testing::Test {
protected:
    NavigationE2E() : folder_(RunnableFolder()) { CreateDirectoryA(ScratchFolder().c_str(), nullptr); }
    ~NavigationE2E() override {
        if (view_ && IsWindow(view_)) PostClose(view_);
    }

    static std::string ScratchFolder() { return TestProgramFolder() + "navigation_e2e\\"; }
    std::string Scene(const std::string &csv) { return WriteScene(ScratchFolder(), csv); }

    // Starts the host and waits for a picture with both bars.
    void Start(const std::vector<std::string> &args) {
        view_ = StartWithView(host_, args);
        ASSERT_NE(view_, nullptr);
        // Black between them: a frame, not the window's background before the first one.
        first_ = Until(
            [](const ClientPicture &p) {
                return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)) && p.CountNonBlack(CentreProbe(p)) == 0;
            },
            "both bars");
    }
    ClientPicture Until(const std::function<bool(const ClientPicture &)> &pred, const char *what) {
        return ExpectPicture(view_, pred, what);
    }
    // Shows the information window (Ctrl+I) and puts it out of the view's way without activating it.
    HWND OpenInfo() {
        SendUntilShown("Ctrl+I", [this] { PressKey(view_, 'I', {VK_CONTROL}); },
                       [this] { return FindTopWindow(kInfoCaption, host_.Pid()) != nullptr; });
        HWND info = FindTopWindow(kInfoCaption, host_.Pid());
        EXPECT_NE(info, nullptr) << "Ctrl+I shows \"" << kInfoCaption << "\"";
        if (info) SetWindowPos(info, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return info;
    }
    // The same, and the view brought to the front again.
    HWND ShowInfo() {
        HWND info = OpenInfo();
        BringToFront(view_);
        return info;
    }
    void CloseAndExpect(size_t calls) {
        PostClose(view_);
        for (size_t i = 1; i < calls; ++i) {
            ASSERT_TRUE(host_.WaitForModalResults(i));
            view_ = host_.WaitForView();
            ASSERT_NE(view_, nullptr);
            PostClose(view_);
        }
        ASSERT_TRUE(host_.WaitForExit()) << host_.Output();
        view_ = nullptr;
        EXPECT_EQ(host_.ModalResults(), std::vector<int>(calls, 2));
    }

    ScopedWorkingDirectory folder_;
    MsgBoxWatcher boxes_;
    HostProcess host_;
    HWND view_ = nullptr;
    ClientPicture first_;
};

TEST_F(NavigationE2E, LeftDragTurnsThePictureAndResetRotationBringsItBack) {
    Start({Scene(kTwoBars)});
    ASSERT_FALSE(first_.Empty());
    const int w = first_.Width(), h = first_.Height();
    Drag(view_, Button::Left, w / 2, h / 2, w / 2 + w / 4, h / 2 + h / 8, 10);
    const ClientPicture turned = Until(
        [&](const ClientPicture &p) { return LitDifference(p, first_) > Area(Whole(p)) / 20; }, "the bars moved");
    EXPECT_GT(LitDifference(turned, first_), Area(Whole(turned)) / 20);

    auto isFirst = [&](const ClientPicture &p) { return LitDifference(p, first_) < Area(Whole(p)) / 200; };
    EXPECT_TRUE(SendUntilShown("Ctrl+R", [&] { PressKey(view_, 'R', {VK_CONTROL}); },
                               [&] { return isFirst(ClientPicture::Grab(view_)); }))
        << "Ctrl+R brings the first picture back";
    CloseAndExpect(1);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(NavigationE2E, RightDragUpwardMovesTheSceneAway) {
    Start({Scene(kTwoBars)});
    ASSERT_FALSE(first_.Empty());
    const int w = first_.Width(), h = first_.Height();
    const int before = first_.CountNonBlack(Whole(first_));
    Drag(view_, Button::Right, w / 2, h * 4 / 5, w / 2, h / 5, 10);
    const ClientPicture away = Until(
        [&](const ClientPicture &p) { return p.CountNonBlack(Whole(p)) * 10 < before * 8; }, "smaller bars");
    EXPECT_LT(away.CountNonBlack(Whole(away)) * 10, before * 8);
    EXPECT_GT(away.CountNonBlack(Whole(away)), 0);
    CloseAndExpect(1);
}

TEST_F(NavigationE2E, MShowsTheBytesTheLibraryHasAllocated) {
    Start({Scene(kTwoBars)});
    ASSERT_FALSE(first_.Empty());
    // A plain box with the host program's title.
    HWND box = nullptr;
    SendUntilShown("m", [this] { TypeChar(view_, 'm'); },
                   [&] { return (box = FindTopWindow("cubrix_host", host_.Pid())) != nullptr; });
    ASSERT_NE(box, nullptr);
    const std::string text = MessageBoxText(box);
    EXPECT_TRUE(AnswerMessageBox(box));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    // The scene, the painters and the forms live on the library's heap.
    EXPECT_GT(std::stoull(text), 1000u) << text;
    CloseAndExpect(1);
}

// The information window is a tool window beside the view: after Ctrl+I the view keeps the keyboard, so a
// shortcut and "p" work at once, without a click on the view first.
TEST_F(NavigationE2E, AfterCtrlIShortcutsAndPickingGoOnWithoutAClickOnTheView) {
    Start({Scene(kTwoBars)});
    ASSERT_FALSE(first_.Empty());
    const int w = first_.Width(), h = first_.Height();
    Drag(view_, Button::Left, w / 2, h / 2, w / 2 + w / 4, h / 2 + h / 8, 10);
    auto isFirst = [&](const ClientPicture &p) { return LitDifference(p, first_) < Area(Whole(p)) / 200; };
    Until([&](const ClientPicture &p) { return LitDifference(p, first_) > Area(Whole(p)) / 20; }, "the bars turned");

    HWND info = OpenInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(IsWindowVisible(info));
    EXPECT_EQ(GetForegroundWindow(), view_) << "the foreground window is \"" << WindowCaption(GetForegroundWindow())
                                            << "\", not the view";
    // Only keys, sent wherever the keyboard is, until the pick: a click on the view would hand it the keyboard.
    EXPECT_TRUE(SendUntilShown("Ctrl+R", [&] { PressKeyHere('R', {VK_CONTROL}); },
                               [&] { return isFirst(ClientPicture::Grab(view_)); }))
        << "Ctrl+R right after Ctrl+I brings the first picture back";
    EXPECT_EQ(GetForegroundWindow(), view_);
    const std::vector<std::string> described = {"1.5", "-1", "-1", "3.5", "1", "0.5", "1000", "1"};
    const POINT hit = Centre(RightProbe(first_));
    // The view has shown it has the keyboard; a "p" that Wine drops makes the click a turn without motion.
    EXPECT_TRUE(SendUntilShown(
        "p and a click on the right bar",
        [&] {
            TypeCharHere('p');
            Click(view_, Button::Left, hit.x, hit.y);
        },
        [&] { return ShownValues(info) == described; }))
        << "p typed after Ctrl+I, then a click on the right bar, picks it";
    CloseAndExpect(1);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(NavigationE2E, PickSelectsTheBarDescribesItAndHidesWithTheView) {
    Start({"--repeat", "2", Scene(kTwoBars)});
    ASSERT_FALSE(first_.Empty());
    HWND info = ShowInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ShownValues(info), std::vector<std::string>(8, "Unknown"));
    EXPECT_EQ(GreenIn(info), 0) << "no box before a pick";

    const RECT right = RightProbe(first_), left = LeftProbe(first_);
    const double plain = Brightness(first_, right);
    // Without picking mode a click is a rotation without motion: sending both again is harmless.
    const POINT hit = Centre(right);
    const std::vector<std::string> described = {"1.5", "-1", "-1", "3.5", "1", "0.5", "1000", "1"};
    EXPECT_TRUE(SendUntilShown(
        "p and a click on the right bar",
        [&] {
            TypeChar(view_, 'p');
            Click(view_, Button::Left, hit.x, hit.y);
        },
        [&] { return ShownValues(info) == described; }));
    EXPECT_EQ(ShownValues(info), described);
    const ClientPicture picked =
        Until([&](const ClientPicture &p) { return Brightness(p, right) > plain + 30; }, "the right bar brighter");
    EXPECT_NEAR(Brightness(picked, left), Brightness(first_, left), 10) << "the other bar unchanged";
    EXPECT_TRUE(WaitUntil([&] { return GreenIn(info) > 20; }, 10000)) << "a green box in the drawing area";

    // A click on empty space selects none; the labels stay as they were.
    EXPECT_TRUE(SendUntilShown(
        "p and a click on empty space",
        [&] {
            TypeChar(view_, 'p');
            Click(view_, Button::Left, 4, first_.Height() - 4);
        },
        [&] { return Brightness(ClientPicture::Grab(view_), right) < plain + 10; }))
        << "the right bar plain again";
    EXPECT_EQ(ShownValues(info), described);

    // Closing the view ends the first showing and hides the information window; the next showing does not
    // bring it back.
    PostClose(view_);
    ASSERT_TRUE(host_.WaitForModalResults(1));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(info); }, 10000));
    view_ = host_.WaitForView();
    ASSERT_NE(view_, nullptr);
    BringToFront(view_);
    Until([](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)); }, "the second showing");
    EXPECT_FALSE(IsWindowVisible(info));
    PostClose(view_);
    ASSERT_TRUE(host_.WaitForExit()) << host_.Output();
    view_ = nullptr;
    EXPECT_EQ(host_.ModalResults(), (std::vector<int>{2, 2}));
    EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace
