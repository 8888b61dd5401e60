// The slice beside the clipping box and the value filter: which bars a plane shows and a pick finds, for a
// table of planes (on faces too) and combinations, the steps from cell to cell, and a million bars stepped.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <vector>

#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

namespace {

// Along X three cells A [0, 1), B [1, 2), C [2, 4) at y 0..1, and a wide bar W over all of them at y 2..3;
// all at z 0..1. Values 10, 20, 30, 40.
BarColumns Cells() {
    return BarColumns({{0, 0, 0, 1, 1, 1, 10}, {1, 0, 0, 2, 1, 1, 20}, {2, 0, 0, 4, 1, 1, 30}, {0, 2, 0, 4, 3, 1, 40}});
}

struct Case {
    const char *name;
    int axis;  // -1: no slice
    float at;
    bool clip;
    float box[6];  // minX, minY, minZ, maxX, maxY, maxZ
    bool filter;
    double lowest, highest;
    bool shown[4];  // A, B, C, W
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

const Case kCases[] = {
    {"no slice", -1, 0, false, {}, false, 0, 0, {true, true, true, true}},
    {"inside the first cell", 0, 0.5f, false, {}, false, 0, 0, {true, false, false, true}},
    // A plane on the face between two cells shows the cell above it (whose lower face it is).
    {"on the face between A and B: B", 0, 1, false, {}, false, 0, 0, {false, true, false, true}},
    {"on the lowest face", 0, 0, false, {}, false, 0, 0, {true, false, false, true}},
    {"on the highest face: nothing above", 0, 4, false, {}, false, 0, 0, {false, false, false, false}},
    {"below every bar", 0, -0.1f, false, {}, false, 0, 0, {false, false, false, false}},
    {"in the last cell", 0, 2.5f, false, {}, false, 0, 0, {false, false, true, true}},
    {"across Y through the wide bar", 1, 2.5f, false, {}, false, 0, 0, {false, false, false, true}},
    {"across Y on the face between the rows: the upper row", 1, 2, false, {}, false, 0, 0, {false, false, false, true}},
    {"across Z through all", 2, 0.5f, false, {}, false, 0, 0, {true, true, true, true}},
    {"with a clipping box around it", 0, 0.5f, true, {-1, -1, -1, 3, 5, 5}, false, 0, 0, {true, false, false, true}},
    {"past the clipping box: the parts cut are cut away", 0, 3.5f, true, {-1, -1, -1, 3, 5, 5}, false, 0, 0,
     {false, false, false, false}},
    {"on the clipping box's upper side", 0, 3, true, {-1, -1, -1, 3, 5, 5}, false, 0, 0, {false, false, false, false}},
    {"the clipping hides the wide bar", 0, 1.5f, true, {-1, -1, -1, 5, 1.5f, 5}, false, 0, 0,
     {false, true, false, false}},
    {"the value range hides B", 0, 1.5f, false, {}, true, 25, 50, {false, false, false, true}},
    {"all three: C alone", 0, 2.5f, true, {-1, -1, -1, 5, 1.5f, 5}, true, 30, 30, {false, false, true, false}},
};

class Slice : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        scene = CreateCubrix();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->ImportData(bars.Matrix()), 1);
    }
    void TearDown() override {
        if (scene) scene->Release();
    }
    BarColumns bars = Cells();
    TExtendedCubrix *scene = nullptr;
};

TEST_P(Slice, ShowsAndPicksOnlyTheBarsThePlaneCutsInsideTheOthers) {
    const Case &c = GetParam();
    if (c.clip) {
        ASSERT_EQ(scene->SetClipping(c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]), 1);
    }
    if (c.filter) {
        ASSERT_TRUE(scene->SetValueRange(c.lowest, c.highest));
    }
    bool before[4];
    for (uint32_t i = 0; i < 4; ++i) before[i] = scene->Shows(i);
    if (c.axis >= 0) {
        ASSERT_TRUE(scene->SetSlice(c.axis, c.at));
    }
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scene->Shows(i), c.shown[i]) << "bar " << "ABCW"[i];
        // While the slice is on a pick finds only what is drawn; without it the clipping keeps its picks.
        if (c.axis >= 0) {
            EXPECT_EQ(scene->Pickable(*scene->bars[i]), c.shown[i]) << "pick of bar " << "ABCW"[i];
        }
    }
    // Off again: what the clipping and the filter show on their own.
    const uint32_t revision = scene->Revision();
    scene->ResetSlice();
    EXPECT_NE(scene->Revision(), revision);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(scene->Shows(i), before[i]) << "bar " << "ABCW"[i] << " with the slice off";
}

INSTANTIATE_TEST_SUITE_P(Planes, Slice, ::testing::ValuesIn(kCases));

TEST_F(Slice, RefusesAnAxisOrCoordinateItCannotPlaceAndChangesNothing) {
    ASSERT_TRUE(scene->SetSlice(0, 0.5f));
    const uint32_t revision = scene->Revision();
    EXPECT_FALSE(scene->SetSlice(3, 0.5f));
    EXPECT_FALSE(scene->SetSlice(-1, 0.5f));
    EXPECT_FALSE(scene->SetSlice(1, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(scene->SetSlice(1, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(scene->Revision(), revision);
    EXPECT_EQ(scene->SliceAxis(), 0);
    EXPECT_EQ(scene->SliceAt(), 0.5f);
}

// Where each step up (+1) or down (-1) puts the plane along X, from where it stands; NaN: no step.
struct Step {
    float from;
    int steps;
    float to;
};

TEST_F(Slice, StepsFromTheMiddleOfOneCellToTheMiddleOfTheNextAndStopsAtTheLast) {
    EXPECT_FALSE(scene->StepSlice(1)) << "no step while the slice is off";
    EXPECT_EQ(scene->SliceFaces(0), (std::vector<float>{0, 1, 2, 4}));
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Step steps[] = {
        {0.5f, 1, 1.5f}, {1.5f, 1, 3}, {3, 1, none},     {3, -1, 1.5f}, {1.5f, -1, 0.5f}, {0.5f, -1, none},
        {-10, 1, 0.5f},  {10, -1, 3},  {-10, -1, none},  {10, 1, none}, {1, 1, 3},        {1, -1, 0.5f},
        {4, -1, 3},      {0, 1, 1.5f},
    };
    for (const Step &s : steps) {
        ASSERT_TRUE(scene->SetSlice(0, s.from));
        const uint32_t revision = scene->Revision();
        const bool moved = scene->StepSlice(s.steps);
        SCOPED_TRACE(testing::Message() << "from " << s.from << " by " << s.steps);
        EXPECT_EQ(moved, !std::isnan(s.to));
        EXPECT_EQ(scene->SliceAt(), moved ? s.to : s.from);
        EXPECT_EQ(scene->Revision() != revision, moved);
    }
}

TEST_F(Slice, AnImportBringsItsOwnFacesAndKeepsTheSlice) {
    ASSERT_TRUE(scene->SetSlice(0, 0.5f));
    BarColumns other({{10, 0, 0, 20, 1, 1, 5}, {20, 0, 0, 25, 1, 1, 6}});
    ASSERT_EQ(scene->ImportData(other.Matrix()), 1);
    EXPECT_TRUE(scene->SliceOn());
    EXPECT_FALSE(scene->Shows(0));
    EXPECT_EQ(scene->SliceFaces(0), (std::vector<float>{10, 20, 25}));
    ASSERT_TRUE(scene->StepSlice(1));
    EXPECT_EQ(scene->SliceAt(), 15);
    EXPECT_TRUE(scene->Shows(0));
    EXPECT_FALSE(scene->Shows(1));
}

// A million bars, 100 cells along each axis: every step shows one layer of 10,000, and a step costs a
// search among the faces, not a pass over the bars (the time is printed, not a pass condition).
TEST(SliceMillion, EveryStepShowsOneLayerOfTheGrid) {
    constexpr int kSide = 100;
    BarColumns grid;
    for (int i = 0; i < kSide * kSide * kSide; ++i) {
        const int x = i % kSide, y = (i / kSide) % kSide, z = i / (kSide * kSide);
        grid.Add(x, y, z, x + 1, y + 1, z + 1, z);
    }
    TExtendedCubrix *scene = CreateCubrix();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->ImportData(grid.Matrix()), 1);
    ASSERT_TRUE(scene->SetSlice(2, 0.5f));
    using Clock = std::chrono::steady_clock;
    Clock::duration stepping{};
    for (int layer = 0; layer < kSide; ++layer) {
        if (layer > 0) {
            const Clock::time_point start = Clock::now();
            ASSERT_TRUE(scene->StepSlice(1));
            stepping += Clock::now() - start;
        }
        ASSERT_EQ(scene->SliceAt(), layer + 0.5f);
        // The layer's bars are the rows layer * 10,000 on; a sample of them and of their neighbours.
        for (int k = 0; k < kSide * kSide; k += 97) {
            ASSERT_TRUE(scene->Shows(static_cast<uint32_t>(layer * kSide * kSide + k)));
            if (layer > 0) {
                ASSERT_FALSE(scene->Shows(static_cast<uint32_t>((layer - 1) * kSide * kSide + k)));
            }
        }
    }
    EXPECT_FALSE(scene->StepSlice(1)) << "the last layer";
    std::printf("[ info ] a step among %d bars took %.3f microseconds on average\n", kSide * kSide * kSide,
                std::chrono::duration<double, std::micro>(stepping).count() / (kSide - 1));
    scene->Release();
}

}  // namespace
