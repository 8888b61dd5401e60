// The value filter beside the clipping box, on a real Direct3D 7 device: which bars each drawing path shows
// and which a pick finds, for every combination of the two.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "painters/default_painter.h"
#include "tests/harness/d3d_context.h"
#include "scene/list_cache.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

using namespace harness;

namespace {

// Three bars side by side in the plane z = 0, values 10, 20 and 30; their front faces' centres on the screen.
const double kLeftX[3] = {-3, -0.5, 2};
const double kValues[3] = {10, 20, 30};

// The box lists three minima and then three maxima, the order SetClipping takes them in.
struct Clip {
    bool on;
    float box[6];  // minX, minY, minZ, maxX, maxY, maxZ
};
// Both bounds belong to the range, so a range of 20 to 20 still shows the bar with value 20.
struct Filter {
    bool on;
    double lowest, highest;
};
// One set of expected bars serves all four drawing paths and the pick, which must agree with each
// other.
struct Case {
    const char *name;
    Clip clip;
    Filter filter;
    bool shown[3];
};

// GoogleTest finds this function by the argument's type and prints the name in messages in place
// of the struct's raw bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

const Clip kNoClip = {false, {}};
// The limit of 1.5 falls in the gap between the middle bar, which ends at 0.5, and the right one,
// which starts at 2, so no bar is cut in part.
const Clip kClipRight = {true, {-10, -10, -10, 1.5f, 10, 10}};  // the right bar lies outside
const Filter kNoFilter = {false, 0, 0};

// A bar must pass both tests to show. With the box on and a range of 15 to 40, the range drops the
// value 10 and the box drops the right bar, which leaves the middle one.
const Case kCases[] = {
    {"neither", kNoClip, kNoFilter, {true, true, true}},
    {"clipping alone", kClipRight, kNoFilter, {true, true, false}},
    {"filter from 15 to 40", kNoClip, {true, 15, 40}, {false, true, true}},
    {"filter of one value, bounds included", kNoClip, {true, 20, 20}, {false, true, false}},
    {"filter between values", kNoClip, {true, 10.5, 19.5}, {false, false, false}},
    {"filter over all", kNoClip, {true, -1e300, 1e300}, {true, true, true}},
    {"both, each hides one", kClipRight, {true, 15, 40}, {false, true, false}},
    {"both, the same one", kClipRight, {true, 0, 25}, {true, true, false}},
    {"both, filter hides what clipping keeps", kClipRight, {true, 30, 30}, {false, false, false}},
};

class ValueFilter : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_STREQ(ctx.error(), "");
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
        painter = CreateDefaultPainter();
        cubrix->SetPainter(painter);
    }
    void TearDown() override {
        // The scene goes first, so the painter it points to outlives it.
        if (cubrix != nullptr) cubrix->Release();
        if (painter != nullptr) painter->Release();
    }

    // A failed assertion here only returns from this function, so the caller has to check for it
    // before going on.
    void Apply(const Case &c) {
        if (c.clip.on) {
            const float *b = c.clip.box;
            ASSERT_EQ(cubrix->SetClipping(b[0], b[1], b[2], b[3], b[4], b[5]), 1);
        }
        if (c.filter.on) {
            ASSERT_TRUE(cubrix->SetValueRange(c.filter.lowest, c.filter.highest));
        }
    }

    void DrawFrame(int path) {
        // Black is the mark of a hidden bar, so what the path before drew has to be wiped first.
        ASSERT_EQ(ctx.Clear(0x000000), D3D_OK);
        ASSERT_EQ(ctx.device()->BeginScene(), D3D_OK);
        // Path 0 is the plain Draw and path 3 goes through the list cache. Paths 1 and 2 share
        // DrawLists, whose flag is true only for path 2, the merged lists.
        const HRESULT drawn = path == 0   ? cubrix->Draw(ctx.device())
                              : path == 3 ? lists.Draw(*cubrix, ctx.device())
                                          : cubrix->DrawLists(ctx.device(), path == 2);
        // This check does not stop the function, so EndScene is still reached after a failed draw.
        EXPECT_EQ(drawn, 0);
        ASSERT_EQ(ctx.device()->EndScene(), D3D_OK);
    }

    // For bar 0 the point is x = -3 + 0.5 = -2.5, y = 0.5 on the front face at z = 0.
    static void Centre(int bar, float *sx, float *sy) {
        float sz;
        D3dContext::Project(static_cast<float>(kLeftX[bar] + 0.5), 0.5f, 0, sx, sy, &sz);
    }

    D3dContext ctx;
    TExtendedCubrix *cubrix = nullptr;
    IBarPainter *painter = nullptr;
    TBarListCache lists;
};

TEST_P(ValueFilter, ShowsAndPicksOnlyTheBarsInsideBoth) {
    const Case &c = GetParam();
    BarColumns bars({{kLeftX[0], 0, 0, kLeftX[0] + 1, 1, 1, kValues[0]},
                     {kLeftX[1], 0, 0, kLeftX[1] + 1, 1, 1, kValues[1]},
                     {kLeftX[2], 0, 0, kLeftX[2] + 1, 1, 1, kValues[2]}});
    ASSERT_EQ(cubrix->ImportData(bars.Matrix()), 1);
    Apply(c);
    if (HasFatalFailure()) return;
    const char *paths[] = {"six fans a bar", "one list a bar", "merged lists", "kept lists"};
    for (int path = 0; path < 4; ++path) {
        SCOPED_TRACE(paths[path]);
        DrawFrame(path);
        for (int bar = 0; bar < 3; ++bar) {
            float sx, sy;
            Centre(bar, &sx, &sy);
            const Colour pixel = ctx.Pixel(static_cast<int>(sx), static_cast<int>(sy));
            // A bar counts as shown when its pixel is not close to black; its exact colour does
            // not matter here.
            EXPECT_EQ(!ColourNear(pixel, Colour{0, 0, 0}, 24), c.shown[bar])
                << "bar " << bar << " (value " << kValues[bar] << ") at " << sx << "," << sy << ": " << pixel.r
                << "," << pixel.g << "," << pixel.b;
        }
    }
    for (int bar = 0; bar < 3; ++bar) {
        float sx, sy;
        Centre(bar, &sx, &sy);
        // A pick that finds nothing still returns S_OK and leaves this null, so the pointer and
        // not the code tells a hit. The caller owns the result and must delete it.
        EX_PICKINFO *info = nullptr;
        EXPECT_EQ(cubrix->Pick(ctx.device(), &info, sx, sy), S_OK);
        std::unique_ptr<EX_PICKINFO> hit(info);
        EXPECT_EQ(hit != nullptr, c.shown[bar]) << "pick on bar " << bar;
        if (hit) {
            EXPECT_EQ(hit->index, static_cast<uint32_t>(bar));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ClippingTimesFilter, ValueFilter, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique, so two cases must differ in more
                             // than spaces and commas.
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// Reuses the device, scene and painter under a suite name of its own. Its tests run once without a
// parameter, so they must not call GetParam.
class ValueFilterScene : public ValueFilter {};

// A pick where a filtered bar stands in front finds the bar behind it; the filter switched off again
// brings back the front one, and a refused range keeps the filter in force.
TEST_F(ValueFilterScene, PickPassesThroughAFilteredBarToTheOneBehind) {
    // Bar 0 is the wide one behind, at z = 5 with value 10; bar 1 stands in front of it at z = 0
    // with value 20. The picked point lies over both.
    BarColumns bars({{-2, -2, 5, 2, 2, 6, 10}, {0, 0, 0, 1, 1, 1, 20}});
    ASSERT_EQ(cubrix->ImportData(bars.Matrix()), 1);
    float sx, sy, sz;
    D3dContext::Project(0.5f, 0.5f, 0, &sx, &sy, &sz);
    const auto pick = [&]() -> int {
        EX_PICKINFO *info = nullptr;
        EXPECT_EQ(cubrix->Pick(ctx.device(), &info, sx, sy), S_OK);
        std::unique_ptr<EX_PICKINFO> hit(info);
        return hit ? static_cast<int>(hit->index) : -1;
    };
    EXPECT_EQ(pick(), 1) << "the near bar without a filter";
    ASSERT_TRUE(cubrix->SetValueRange(0, 15));
    EXPECT_EQ(pick(), 0) << "the near bar's value lies outside";
    // A lowest bound above the highest is refused, and so is NaN, which a clipping box would
    // accept. The range of 0 to 15 must survive both.
    EXPECT_FALSE(cubrix->SetValueRange(16, 15));
    EXPECT_FALSE(cubrix->SetValueRange(NAN, 15));
    EXPECT_TRUE(cubrix->ValueFilterOn());
    EXPECT_EQ(cubrix->ValueRangeLowest(), 0);
    EXPECT_EQ(cubrix->ValueRangeHighest(), 15);
    EXPECT_EQ(pick(), 0) << "a refused range changes nothing";
    cubrix->ResetValueRange();
    EXPECT_FALSE(cubrix->ValueFilterOn());
    EXPECT_EQ(pick(), 1);
}

}  // namespace
