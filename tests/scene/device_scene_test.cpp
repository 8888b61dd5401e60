// Drawing and picking on a real Direct3D 7 device (Wine on the test display).
#include <gtest/gtest.h>

#include <memory>

#include "tests/harness/d3d_context.h"
#include "painters/default_painter.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

using namespace harness;

namespace {
class DeviceScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_STREQ(ctx.error(), "");
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
    }
    void TearDown() override {
        if (cubrix != nullptr) cubrix->Release();
        if (painter != nullptr) painter->Release();
    }

    void Import(const BarColumns &m) { ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1); }

    void DrawFrame() {
        ASSERT_EQ(ctx.Clear(0x000000), D3D_OK);
        ASSERT_EQ(ctx.device()->BeginScene(), D3D_OK);
        EXPECT_EQ(cubrix->Draw(ctx.device()), 0);
        ASSERT_EQ(ctx.device()->EndScene(), D3D_OK);
    }

    // Pick at a world point on the plane z, or at raw screen coordinates.
    std::unique_ptr<EX_PICKINFO> PickScreen(float sx, float sy, HRESULT expect = S_OK) {
        EX_PICKINFO *info = reinterpret_cast<EX_PICKINFO *>(0x4);  // must be overwritten
        EXPECT_EQ(cubrix->Pick(ctx.device(), &info, sx, sy), expect);
        return std::unique_ptr<EX_PICKINFO>(info);
    }
    std::unique_ptr<EX_PICKINFO> PickWorld(float x, float y, float z) {
        float sx, sy, sz;
        D3dContext::Project(x, y, z, &sx, &sy, &sz);
        return PickScreen(sx, sy);
    }

    D3dContext ctx;
    TExtendedCubrix *cubrix = nullptr;
    IBarPainter *painter = nullptr;
};
}  // namespace

TEST_F(DeviceScene, BarColoursWhereItProjectsOnly) {
    painter = CreateDefaultPainter();
    cubrix->SetPainter(painter);
    // Value 0 paints red ambient, 1000 green; the front face spans screen x 100..120, y 80..100.
    struct Case { double value; bool redder; } cases[] = {{0, true}, {1000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Import(BarColumns({{0, 0, 0, 1, 1, 1, c.value}}));
        DrawFrame();
        const Colour inside = ctx.Pixel(110, 90);
        EXPECT_GT(c.redder ? inside.r : inside.g, 200);
        EXPECT_GT(c.redder ? inside.r - inside.g : inside.g - inside.r, 40);
        const Colour black = {0, 0, 0};
        const int outside[][2] = {{50, 50}, {150, 90}, {110, 130}, {110, 60}, {90, 90}, {125, 90}};
        for (const auto &p : outside) {
            SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
            EXPECT_TRUE(ColourNear(ctx.Pixel(p[0], p[1]), black, 8));
        }
    }
}

TEST_F(DeviceScene, HiddenBarLeavesNoPixels) {
    painter = CreateDefaultPainter();
    cubrix->SetPainter(painter);
    Import(BarColumns({{0, 0, 0, 1, 1, 1, 0}}));
    ASSERT_EQ(cubrix->SetClipping(1, 1, 1, 2, 2, 2), 1);  // touches the bar at a corner only
    DrawFrame();
    EXPECT_TRUE(ColourNear(ctx.Pixel(110, 90), Colour{0, 0, 0}, 8));
}

TEST_F(DeviceScene, PickChoosesNearerFace) {
    // Bar 0 far behind and wide, bar 1 near and small; both under the centre of bar 1's front face.
    Import(BarColumns({{-2, -2, 5, 2, 2, 6, 10}, {0, 0, 0, 1, 1, 1, 20}}));
    auto nearer = PickWorld(0.5f, 0.5f, 0);
    ASSERT_NE(nearer, nullptr);
    EXPECT_EQ(nearer->index, 1u);
    EXPECT_EQ(nearer->value, 20);
    auto farther = PickWorld(-1, 0.5f, 5);  // beside bar 1
    ASSERT_NE(farther, nullptr);
    EXPECT_EQ(farther->index, 0u);
    EXPECT_EQ(farther->value, 10);
    EXPECT_EQ(farther->minZ, 5.0f);
}

TEST_F(DeviceScene, EqualDepthChoosesLowerIndex) {
    // Front faces in the same plane z = 0, overlapping at x 0.5..1.
    Import(BarColumns({{0, 0, 0, 1, 1, 1, 1}, {0.5, 0, 0, 1.5, 1, 1, 2}}));
    auto hit = PickWorld(0.75f, 0.5f, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->index, 0u);
}

TEST_F(DeviceScene, PointOnEdgeMissesThatFace) {
    // Two flat near bars meet at x = 0, which projects to screen x 100; their outlines land on whole pixels,
    // so the edge lines' single-precision coefficients are exact. A wide bar lies behind.
    Import(BarColumns({{-1, 0, 0, 0, 1, 0, 1}, {0, 0, 0, 1, 1, 0, 2}, {-2, -2, 5, 2, 2, 6, 3}}));
    auto onEdge = PickScreen(100.0f, 90.0f);
    ASSERT_NE(onEdge, nullptr);
    EXPECT_EQ(onEdge->index, 2u);
    auto beside = PickScreen(100.5f, 90.0f);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->index, 1u);
    auto before = PickScreen(99.5f, 90.0f);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->index, 0u);
}

TEST_F(DeviceScene, MissGivesNullAndOk) {
    Import(BarColumns({{0, 0, 0, 1, 1, 1, 1}}));
    EXPECT_EQ(PickScreen(10, 10), nullptr);
}

TEST_F(DeviceScene, EmptySceneReturnsBufferFailure) {
    // Wine refuses a vertex buffer of 0 vertices.
    EXPECT_EQ(PickScreen(110, 90, E_INVALIDARG), nullptr);
}

TEST_F(DeviceScene, RecordHoldsStoredBoundsValueAndRow) {
    Import(BarColumns({{5, 5, 0, 6, 6, 1, 7}, {-1, -1, -1, 3, 3, 3, 42}}));
    ASSERT_EQ(cubrix->SetClipping(0, 0, 0, 1, 1, 1), 1);
    auto hit = PickWorld(0.5f, 0.5f, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->index, 1u);
    EXPECT_EQ(hit->value, 42);
    const float want[6] = {-1, -1, -1, 3, 3, 3};
    const float got[6] = {hit->minX, hit->minY, hit->minZ, hit->maxX, hit->maxY, hit->maxZ};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << i;
    // The pick changes nothing in the builder.
    EXPECT_EQ(cubrix->selected, -1);
    EXPECT_EQ(cubrix->clipping, 1);
    EXPECT_EQ(cubrix->bars[1]->vertices[0].x, 0.0f);
}
