// Where the view's tool windows and dialogs open, in the real host with real keys and mouse: beside the view,
// never over it (its menu bar included) nor over each other, and, once the user has moved one, where it was left,
// in the next call too; a stored place off every monitor is ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cubrix.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/window_helpers.h"

namespace {

using namespace harness;

const char kInfoCaption[] = "Selected bar information";
const char kTwoBars[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,1000\n";
const char *const kWindowNames[] = {"BarDisplayer",      "ColourLegend",      "ClipForm",         "ValueRangeForm",
                                    "CoordSystemDialog", "PainterSelectForm", "PictureSizeDialog"};

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

std::string Text(const RECT &r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

bool Overlap(const RECT &a, const RECT &b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

class WindowPlacesE2E : public ::testing::Test {
protected:
    WindowPlacesE2E() : folder_(RunnableFolder()) {
        CreateDirectoryA(Scratch().c_str(), nullptr);
        // No place stored by an earlier run: every window opens beside the view.
        for (const char *name : kWindowNames) {
            places_.emplace_back(new ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_WINDOW_PLACES_KEY, name));
            places_.back()->Remove();
        }
    }
    ~WindowPlacesE2E() override {
        if (view_ && IsWindow(view_)) PostClose(view_);
    }
    static std::string Scratch() { return TestProgramFolder() + "window_places_e2e\\"; }
    void Start(int calls) {
        const std::string scene = WriteScene(Scratch(), kTwoBars);
        view_ = StartWithView(host_, std::vector<std::string>(static_cast<size_t>(calls), scene));
        ASSERT_NE(view_, nullptr);
        ExpectPicture(view_, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)); }, "the bars");
    }
    // The window a shortcut on the view opens, pressed until it shows.
    HWND Open(WORD vk, const std::vector<WORD> &modifiers, const char *caption) {
        HWND window = nullptr;
        const std::string what = std::string("the shortcut for \"") + caption + "\"";
        SendUntilShown(what.c_str(), [&] { PressKey(view_, vk, modifiers); },
                       [&] { return (window = FindTopWindow(caption, host_.Pid())) != nullptr; });
        EXPECT_NE(window, nullptr) << "no \"" << caption << "\"";
        return window;
    }
    // The next call's view, once the closed one has given way to it.
    void NextCall(size_t closed) {
        PostClose(view_);
        ASSERT_TRUE(host_.WaitForModalResults(closed)) << host_.Output();
        view_ = host_.WaitForView();
        ASSERT_NE(view_, nullptr);
        ExpectPicture(view_, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)); }, "the bars again");
        BringToFront(view_);
    }
    std::string Stored(const char *name) {
        HKEY key = nullptr;
        char text[64] = {};
        DWORD size = sizeof text - 1, type = 0;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, CUBRIX_WINDOW_PLACES_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
        const LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE *>(text), &size);
        RegCloseKey(key);
        return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
    }

    ScopedWorkingDirectory folder_;
    ScopedActivePainter painter_;
    ScopedContinuousDrawing continuous_;
    std::vector<std::unique_ptr<ScopedRegistryValue>> places_;
    MsgBoxWatcher boxes_;
    HostProcess host_;
    HWND view_ = nullptr;
};

TEST_F(WindowPlacesE2E, ToolWindowsAndDialogsOpenBesideTheViewClearOfItAndOfEachOther) {
    painter_.Remove();
    Start(1);
    const RECT view = WindowRect(view_);
    RECT client{};
    GetClientRect(view_, &client);
    MapWindowPoints(view_, nullptr, reinterpret_cast<POINT *>(&client), 2);
    const RECT menuBar{view.left, view.top, view.right, client.top};
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    std::vector<std::pair<std::string, RECT>> open;
    auto check = [&](const char *caption, HWND window) {
        ASSERT_NE(window, nullptr);
        const RECT r = WindowRect(window);
        SCOPED_TRACE(std::string(caption) + " at " + Text(r) + ", the view at " + Text(view));
        EXPECT_FALSE(Overlap(r, menuBar)) << "over the view's menu bar";
        EXPECT_FALSE(Overlap(r, view)) << "over the view";
        RECT inside;
        EXPECT_TRUE(IntersectRect(&inside, &r, &screen) && EqualRect(&inside, &r)) << "whole on the screen";
        for (const auto &other : open) EXPECT_FALSE(Overlap(r, other.second)) << "over " << other.first;
        open.push_back({caption, r});
    };
    // The tool windows and the modeless dialogs stay open, one beside the other.
    check(kInfoCaption, Open('I', {VK_CONTROL}, kInfoCaption));
    check("Colour legend", Open('L', {VK_CONTROL}, "Colour legend"));
    check("Value range", Open('V', {VK_CONTROL}, "Value range"));
    check("Clipping", Open('C', {VK_CONTROL}, "Clipping"));
    // The modal dialogs clear of all of them, each closed with Esc.
    const struct {
        WORD vk;
        std::vector<WORD> modifiers;
        const char *caption;
    } modal[] = {
        {'S', {VK_CONTROL, VK_MENU}, "Change coordinate system"},
        {'P', {VK_CONTROL}, "Painters"},
        {'S', {VK_CONTROL, VK_SHIFT}, "Picture size"},
    };
    for (const auto &m : modal) {
        HWND dialog = Open(m.vk, m.modifiers, m.caption);
        check(m.caption, dialog);
        open.pop_back();
        PressKey(dialog, VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }, 10000)) << m.caption << " closes";
        BringToFront(view_);
    }
    PostClose(view_);
    EXPECT_TRUE(host_.WaitForExit()) << host_.Output();
    view_ = nullptr;
    // Nothing was moved by the user: no place is stored.
    for (const char *name : kWindowNames) EXPECT_EQ(Stored(name), "") << name;
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

TEST_F(WindowPlacesE2E, AWindowTheUserMovedComesBackThereInTheNextCallAndAPlaceOffTheScreenIsIgnored) {
    painter_.Remove();
    Start(3);
    HWND info = Open('I', {VK_CONTROL}, kInfoCaption);
    ASSERT_NE(info, nullptr);
    const RECT beside = WindowRect(info);
    // Dragged by its caption with the mouse, as a person moves a window; in screen points (the desktop's
    // client area), as the window moves under the pointer.
    const int grabX = beside.left + 60;
    const int grabY = beside.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION) / 2;
    const POINT to{beside.left - 250, beside.top + 300};
    // Once: a drag sent again would move the window again.
    Drag(GetDesktopWindow(), Button::Left, grabX, grabY, grabX + (to.x - beside.left), grabY + (to.y - beside.top),
         12);
    RECT moved = WindowRect(info);
    WaitUntil([&] {
        const RECT now = WindowRect(info);
        const bool still = EqualRect(&now, &moved) != FALSE && now.left != beside.left;
        moved = now;
        return still;
    }, 5000);
    SCOPED_TRACE("moved from " + Text(beside) + " to " + Text(moved));
    ASSERT_LT(std::abs(moved.left - to.x), 40) << "the drag moves the window";
    ASSERT_LT(std::abs(moved.top - to.y), 40);
    // The next call: kept under the product key when the view closed, and opened there again.
    ASSERT_NO_FATAL_FAILURE(NextCall(1));
    EXPECT_EQ(Stored("BarDisplayer"), std::to_string(moved.left) + "," + std::to_string(moved.top));
    info = Open('I', {VK_CONTROL}, kInfoCaption);
    ASSERT_NE(info, nullptr);
    const RECT back = WindowRect(info);
    EXPECT_TRUE(EqualRect(&back, &moved) != FALSE) << Text(back);

    // A place on no monitor (a screen since taken away, say) is ignored: beside the view again.
    places_[0]->SetString("-30000,-30000");
    ASSERT_NO_FATAL_FAILURE(NextCall(2));
    info = Open('I', {VK_CONTROL}, kInfoCaption);
    ASSERT_NE(info, nullptr);
    const RECT again = WindowRect(info);
    EXPECT_TRUE(EqualRect(&beside, &again) != FALSE) << Text(again) << " for " << Text(beside);
    PostClose(view_);
    EXPECT_TRUE(host_.WaitForExit()) << host_.Output();
    view_ = nullptr;
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

}  // namespace
