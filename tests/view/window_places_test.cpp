// Where a secondary window goes beside the view, for the screens the end-to-end test cannot make: no room on
// the right, and a view that fills the screen; and the stored place's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/window_places.h"

namespace {

// Rectangles that only share an edge do not overlap, as right and bottom lie outside a RECT: one
// ending at x = 300 clears one starting there.
bool Overlap(const RECT &a, const RECT &b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// An expected x of 0 or more is an exact place; -1 stands for left of the view and -2 for over it.
// Windows keep a gap of 2 pixels: a view ending at 800 gives x = 802, and a taken window ending at
// 520 gives y = 522.
TEST(WindowPlaces, AWindowGoesToTheFirstFreePlaceBesideTheViewOrElseClearOfItsMenuBar) {
    const RECT work{0, 0, 1280, 1000};
    const SIZE size{300, 200};
    const struct {
        const char *what;
        RECT view, client;
        std::vector<RECT> taken;
        POINT expected;
    } cases[] = {
        {"room on the right: lined up with the view's top", {400, 300, 800, 600}, {404, 340, 796, 596}, {}, {802, 300}},
        {"the right taken at the top: below that window", {400, 300, 800, 600}, {404, 340, 796, 596},
         {{802, 300, 1100, 520}}, {802, 522}},
        {"no room on the right: on the left", {400, 300, 1000, 600}, {404, 340, 996, 596}, {}, {-1, -1}},
        {"no room beside: below", {0, 0, 1280, 700}, {4, 40, 1276, 696}, {}, {0, 702}},
        {"the view fills the screen: over it, clear of its caption and menu bar", {0, 0, 1280, 1000},
         {4, 40, 1276, 996}, {{0, 40, 300, 240}}, {-2, -2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const POINT at = PlaceBesideView(c.view, c.client, size, c.taken, work);
        const RECT placed{at.x, at.y, at.x + size.cx, at.y + size.cy};
        RECT inside;
        // Cutting the window to the work area leaves it unchanged only when it lies wholly inside.
        EXPECT_TRUE(IntersectRect(&inside, &placed, &work) && EqualRect(&inside, &placed)) << "on the screen";
        // From the view's top down to its client area, over the full width: y from 0 to 40 in the
        // last case.
        const RECT menuBar{c.view.left, c.view.top, c.view.right, c.client.top};
        EXPECT_FALSE(Overlap(placed, menuBar)) << at.x << "," << at.y;
        for (const RECT &t : c.taken) EXPECT_FALSE(Overlap(placed, t)) << at.x << "," << at.y;
        if (c.expected.x >= 0) {
            EXPECT_EQ(at.x, c.expected.x);
            EXPECT_EQ(at.y, c.expected.y);
        } else if (c.expected.x == -1) {
            // Here 400 - 2 - 300 = 98, because on the right 1002 + 300 = 1302 would pass the
            // screen's 1280.
            EXPECT_EQ(at.x, c.view.left - 2 - size.cx) << "left of the view";
        } else {
            EXPECT_TRUE(Overlap(placed, c.view)) << "over the view's drawing area, there being no other room";
        }
    }
}

// The text must be used up entirely, so a third number or a trailing letter refuses it; a minus
// sign is accepted, as screens left of the primary one have negative x.
TEST(WindowPlaces, AStoredPlaceIsTwoWholeNumbersAndNothingElse) {
    const struct {
        const char *text;
        bool valid;
        POINT place;
    } cases[] = {
        {"12,34", true, {12, 34}}, {"-1200,80", true, {-1200, 80}}, {"12", false, {}},
        {"12,34,5", false, {}},    {"a,b", false, {}},              {"", false, {}},
        {"12,34x", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 7,7, so a success that wrote nothing would fail below.
        POINT place{7, 7};
        EXPECT_EQ(ParsePlace(c.text, place), c.valid);
        if (c.valid) {
            EXPECT_EQ(place.x, c.place.x);
            EXPECT_EQ(place.y, c.place.y);
        }
    }
}

}  // namespace
