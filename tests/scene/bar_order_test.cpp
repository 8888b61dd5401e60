// The far-to-near order: which bar comes first for where the eye is, ties and bars without a distance; and
// the two-bar fixture drawn in that order on a real device through every drawing path, in both row orders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "painters/default_painter.h"
#include "scene/bar_order.h"
#include "scene/extended_cubrix.h"
#include "scene/list_cache.h"
#include "tests/harness/bar_scenes.h"
#include "scene/eye.h"
#include "tests/harness/d3d_context.h"
#include "tests/harness/matrix.h"

using namespace harness;

namespace {

D3DMATRIX NoTurn() { return harness::Turn(0, 1, 0, 0); }
// A turn about an axis between y and x, and a shift so the eye looks in from off the grid's middle.
D3DMATRIX TurnedAndShifted(float angle) {
    D3DMATRIX m = harness::Turn(0.4, 1, 0.2, angle);
    m._41 = 1.5f;
    m._42 = -0.7f;
    return m;
}

struct Scene {
    TExtendedCubrix *cubrix = CreateCubrix();
    explicit Scene(const BarColumns &bars) { cubrix->ImportData(bars.Matrix()); }
    ~Scene() { cubrix->Release(); }
};

TEST(FarToNear, FarthestCentreFirstTiesInRowOrderAndNoDistanceFarthest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Centres at z 0.5, 2.5, 5.5 and (twice) at x 3; one bar without a centre.
    const BarColumns bars({{-1, -1, 0, 1, 1, 1, 0},
                           {-1, -1, 2, 1, 1, 3, 0},
                           {-1, -1, 5, 1, 1, 6, 0},
                           {2, -1, -1, 4, 1, 1, 0},
                           {2, -1, -1, 4, 1, 1, 0},
                           {nan, 0, 0, 1, 1, 1, 0}});
    Scene scene(bars);
    const struct {
        const char *name;
        float eye[3];
        std::vector<uint32_t> order;
    } cases[] = {
        {"eye in front, towards -z", {0, 0, -10}, {5, 2, 1, 0, 3, 4}},
        {"eye behind, towards +z", {0, 0, 20}, {5, 3, 4, 0, 1, 2}},
        {"eye beside the pair at x 3", {30, 0, 0}, {5, 2, 1, 0, 3, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> order;
        SortFarToNear(*scene.cubrix, c.eye, order);
        EXPECT_EQ(order, c.order);
    }
}

TEST(FarToNear, ClippedBarsAreSortedByTheCentreOfWhatIsDrawn) {
    // The long bar's centre lies beyond the short one's; cut to the box, before it.
    Scene scene(BarColumns({{-1, -1, 0, 1, 1, 100, 0}, {-1, -1, 5, 1, 1, 6, 0}}));
    const float eye[3] = {0, 0, -10};
    std::vector<uint32_t> order;
    SortFarToNear(*scene.cubrix, eye, order);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1}));
    ASSERT_EQ(scene.cubrix->SetClipping(-10, -10, -10, 10, 10, 4), 1);
    SortFarToNear(*scene.cubrix, eye, order);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 0}));
}

// A grid of unit cells, 30 x 30 x 4 (more than one kept vertex buffer holds), values across the painter's
// range.
BarColumns Grid() {
    BarColumns bars;
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                bars.Add(x - 15, y - 15, z - 2, x - 14, y - 14, z - 1, (x * 37 + y * 11 + z * 101) % 1000);
    return bars;
}

TEST(FarToNear, BlocksTakeAGridSoThatEveryCellComesBeforeTheNeighbourBetweenItAndTheEye) {
    D3dContext ctx;
    ASSERT_STREQ(ctx.error(), "");
    Scene scene(Grid());
    IBarPainter *painter = CreateDefaultPainter();
    scene.cubrix->SetPainter(painter);
    // Eyes inside the grid's extent on two axes and beyond it on the third, and one far off a corner.
    const D3DMATRIX turns[] = {NoTurn(), TurnedAndShifted(0.3f), TurnedAndShifted(2.2f)};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        ctx.device()->SetTransform(D3DTRANSFORMSTATE_WORLD, const_cast<D3DMATRIX *>(&turns[t]));
        TBarOrder sorter;
        const uint32_t *order = sorter.FarToNear(*scene.cubrix, ctx.device());
        ASSERT_NE(order, nullptr);
        EXPECT_GE(sorter.Blocks(), 6u);
        const uint32_t count = scene.cubrix->count;
        std::vector<uint32_t> position(count, count);
        for (uint32_t k = 0; k < count; ++k) position[order[k]] = k;
        for (uint32_t i = 0; i < count; ++i) ASSERT_LT(position[i], count) << "bar " << i << " missing";
        float eye[3], side;
        ASSERT_TRUE(EyeInScene(ctx.device(), eye, side));
        // Cell (x, y, z) is bar x + 30 y + 900 z; its neighbour one up an axis shares the plane at its top.
        const int strides[3] = {1, 30, 900}, sizes[3] = {30, 30, 4};
        const float bottoms[3] = {-15, -15, -2};
        int checked = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const int at[3] = {int(i % 30), int(i / 30 % 30), int(i / 900)};
            for (int a = 0; a < 3; ++a) {
                if (at[a] + 1 >= sizes[a]) continue;
                const uint32_t j = i + strides[a];
                const float plane = bottoms[a] + at[a] + 1;
                if (eye[a] == plane) continue;
                // The one beyond the plane from the eye is drawn first.
                const bool iFarther = eye[a] > plane;
                EXPECT_EQ(position[i] < position[j], iFarther) << "cells " << i << " and " << j << " across axis " << a;
                ++checked;
            }
        }
        EXPECT_GT(checked, 9000);
        // Kept block by block, no block split between two buffers: one call a block.
        TBarListCache lists;
        ASSERT_EQ(ctx.device()->BeginScene(), D3D_OK);
        lists.Draw(*scene.cubrix, ctx.device(), order, &sorter);
        ASSERT_EQ(ctx.device()->EndScene(), D3D_OK);
        EXPECT_LE(lists.LastDrawCalls(), sorter.Blocks());
        EXPECT_GT(lists.LastDrawCalls(), 0u);
    }
    const D3DMATRIX identity = NoTurn();
    ctx.device()->SetTransform(D3DTRANSFORMSTATE_WORLD, const_cast<D3DMATRIX *>(&identity));
    painter->Release();
}

// The near bar (value 0) and the far one (value 1000) of the fixture, in the device's view.
const std::vector<double> kNear = {-1, -1, -1, 1, 1, 0, 0}, kFar = {-1, -1, 2, 1, 1, 3, 1000};

TEST(FarToNear, TheFixtureLooksTheSameInBothRowOrdersOnEveryDrawingPath) {
    D3dContext ctx;
    ASSERT_STREQ(ctx.error(), "");
    IBarPainter *painter = CreateDefaultPainter();
    const char *paths[] = {"six fans a bar", "one list a bar", "merged lists", "kept lists"};
    for (int path = 0; path < 4; ++path) {
        SCOPED_TRACE(paths[path]);
        Colour centre[2][2];  // [sorted][far first]
        for (int sorted = 0; sorted < 2; ++sorted)
            for (int farFirst = 0; farFirst < 2; ++farFirst) {
                Scene scene(farFirst ? BarColumns({kFar, kNear}) : BarColumns({kNear, kFar}));
                scene.cubrix->SetPainter(painter);
                TBarOrder sorter;
                TBarListCache lists;
                ASSERT_EQ(ctx.Clear(0x000000), D3D_OK);
                ASSERT_EQ(ctx.device()->BeginScene(), D3D_OK);
                const uint32_t *order = sorted ? sorter.FarToNear(*scene.cubrix, ctx.device()) : nullptr;
                if (sorted) {
                    ASSERT_NE(order, nullptr) << "the context's transforms give an eye";
                }
                if (path == 0) scene.cubrix->DrawInOrder(ctx.device(), order);
                else if (path == 3) lists.Draw(*scene.cubrix, ctx.device(), order, sorted ? &sorter : nullptr);
                else scene.cubrix->DrawLists(ctx.device(), path == 2, order);
                ASSERT_EQ(ctx.device()->EndScene(), D3D_OK);
                centre[sorted][farFirst] = ctx.Pixel(D3dContext::kWidth / 2, D3dContext::kHeight / 2);
            }
        // As listed the later bar covers the other; sorted, the far one is drawn first in either listing.
        auto text = [](const Colour &c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
        EXPECT_FALSE(ColourNear(centre[0][0], centre[0][1], 20)) << text(centre[0][0]) << " " << text(centre[0][1]);
        EXPECT_TRUE(ColourNear(centre[1][0], centre[0][1], 0)) << text(centre[1][0]);
        EXPECT_TRUE(ColourNear(centre[1][1], centre[0][1], 0)) << text(centre[1][1]);
    }
    painter->Release();
}

}  // namespace
