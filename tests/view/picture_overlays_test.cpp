// Where a saved picture's colour legend goes: the top left, unless the axes box's labels lie there, then the
// bottom left, the bottom right or the top right; with labels in every corner, where it covers the fewest.
#include <gtest/gtest.h>

#include <vector>

#include "view/picture_overlays.h"

namespace {

TEST(PictureLegendPlace, TheFirstCornerClearOfTheLabelsElseTheOneCoveringFewest) {
    const SIZE picture{800, 600}, legend{160, 240};
    const int margin = 16;
    const RECT topLeft{20, 100, 60, 114}, bottomLeft{30, 500, 90, 514}, bottomRight{700, 560, 760, 574},
        topRight{700, 40, 760, 54};
    const RECT middle{380, 290, 420, 304};
    const struct {
        const char *name;
        std::vector<RECT> labels;
        POINT at;
    } cases[] = {
        {"no labels", {}, {16, 16}},
        {"labels away from the corners", {middle}, {16, 16}},
        {"a label at the top left", {topLeft, middle}, {16, 344}},
        {"labels at both left corners", {topLeft, bottomLeft}, {624, 344}},
        {"labels in the other three corners: over the axis cross", {topLeft, bottomLeft, bottomRight}, {624, 16}},
        {"labels in every corner, two at the bottom left",
         {topLeft, bottomLeft, {40, 400, 80, 414}, bottomRight, topRight}, {16, 16}},
        {"labels in every corner, two at the top left",
         {topLeft, {20, 130, 60, 144}, bottomLeft, bottomRight, topRight}, {16, 344}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = PictureLegendPlace(picture, legend, margin, c.labels);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
    // A legend taller than the picture stays at the margin rather than above the top.
    const POINT tall = PictureLegendPlace(SIZE{800, 200}, legend, margin, {topLeft});
    EXPECT_EQ(tall.x, 624);
    EXPECT_EQ(tall.y, margin);
}

}  // namespace
