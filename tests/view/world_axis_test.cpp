// The world matrix composition (through the real d3dx.dll), the direction fillers and the axis cross's
// screen positions.
#include <gtest/gtest.h>

#include "tests/harness/matrix.h"
#include "runtime/graphics_binding.h"
#include "view/axis_indicator.h"
#include "tests/harness/view_support.h"
#include "view/camera.h"

using namespace harness;

namespace {

// Plain row-by-column product, to check the library's against.
D3DMATRIX Product(const D3DMATRIX &a, const D3DMATRIX &b) {
    D3DMATRIX out{};
    const float *pa = &a._11, *pb = &b._11;
    float *po = &out._11;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) po[r * 4 + c] += pa[r * 4 + k] * pb[k * 4 + c];
    return out;
}

// The data's X to screen up, Y into the screen, Z to the right.
const D3DMATRIX kC = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
// A quarter turn about the viewing axis: x to y.
const D3DMATRIX kR = Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
// Five units along the viewing axis.
const D3DMATRIX kT = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1});

class WorldTransform : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BindRunnableD3DX()) << "no d3dx.dll in ..\\runnable"; }
};

TEST_F(WorldTransform, ComposesCThenRThenTAlsoIntoAnInput) {
    enum Out { Separate, IntoC, IntoR, IntoT };
    for (Out where : {Separate, IntoC, IntoR, IntoT}) {
        SCOPED_TRACE(where);
        D3DMATRIX c = kC, r = kR, t = kT, separate{};
        D3DMATRIX *out = where == IntoC ? &c : where == IntoR ? &r : where == IntoT ? &t : &separate;
        ASSERT_TRUE(ComposeWorld(out, &c, &r, &t));
        ExpectMatrixNear(*out, Product(Product(kC, kR), kT));
    }
}

TEST_F(WorldTransform, PointOnXIsMappedUpThenTurnedThenMoved) {
    D3DMATRIX world;
    ASSERT_TRUE(ComposeWorld(&world, &kC, &kR, &kT));
    // (1, 0, 0) · C = (0, 1, 0); · R = (-1, 0, 0); · T = (-1, 0, 5).
    EXPECT_NEAR(world._11, -1.0f, 1e-6f);
    EXPECT_NEAR(world._12, 0.0f, 1e-6f);
    EXPECT_NEAR(world._13, 0.0f, 1e-6f);
    EXPECT_NEAR(world._11 + world._41, -1.0f, 1e-6f);
    EXPECT_NEAR(world._13 + world._43, 5.0f, 1e-6f);
    // The other order of C and R sends the same point into the screen instead.
    D3DMATRIX swapped;
    ASSERT_TRUE(ComposeWorld(&swapped, &kR, &kC, &kT));
    EXPECT_NEAR(swapped._13, 1.0f, 1e-6f);
    EXPECT_NEAR(swapped._11, 0.0f, 1e-6f);
}

TEST_F(WorldTransform, WithoutD3DXNothingIsWritten) {
    const GraphicsBinding saved = Graphics;
    Graphics.D3DXMatrixMultiply = nullptr;
    D3DMATRIX out = kT;
    EXPECT_FALSE(ComposeWorld(&out, &kC, &kR, &kT));
    Graphics = saved;
    ExpectMatrixNear(out, kT);
}

TEST(DirectionFillers, WriteThreeElementsAndLeaveTheFourth) {
    struct Case {
        void (*fill)(float *, int32_t);
        int32_t n;
        float x, y, z;
    } cases[] = {
        {&TCamera::SetXDirection, -1, -1, 0, 0},
        {&TCamera::SetYDirection, 1, 0, 1, 0},
        {&TCamera::SetZDirection, -1, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        float v[4] = {7, 7, 7, 7};
        c.fill(v, c.n);
        EXPECT_EQ(v[0], c.x);
        EXPECT_EQ(v[1], c.y);
        EXPECT_EQ(v[2], c.z);
        EXPECT_EQ(v[3], 7.0f);
    }
}

struct Point {
    float x, y;
};

void ExpectAxisCross(const D3DMATRIX &c, DWORD width, DWORD height, const Point (&expected)[6]) {
    D3DTLVERTEX v[6];
    ComputeAxisVertices(v, c, width, height);
    const D3DCOLOR colours[6] = {0xff00ff00, 0xff00ff00, 0xffff0000, 0xffff0000, 0xff0000ff, 0xff0000ff};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].sx, expected[i].x, 1e-3f);
        EXPECT_NEAR(v[i].sy, expected[i].y, 1e-3f);
        EXPECT_EQ(v[i].sz, 0.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
        EXPECT_EQ(v[i].color, colours[i]);
        EXPECT_EQ(v[i].specular, 0u);
    }
}

const D3DMATRIX kIdentity = IdentityMatrix();

TEST(AxisCross, IdentitySitsInTheUpperRightCorner) {
    // X to the right, Z diagonally up and right, Y up; vertices in the order X, Z, Y.
    const Point expected[6] = {{760, 60}, {800, 60}, {760, 60}, {800, 30}, {760, 60}, {760, 30}};
    ExpectAxisCross(kIdentity, 800, 600, expected);
}

TEST(AxisCross, XMappedIntoTheScreenRunsAlongTheDiagonal) {
    const D3DMATRIX c = Rows({0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    const Point expected[6] = {{760, 60}, {800, 30}, {760, 60}, {800, 30}, {760, 60}, {760, 30}};
    ExpectAxisCross(c, 800, 600, expected);
}

TEST(AxisCross, OddSizesAreHalvedDownwards) {
    const Point expected[6] = {{760, 60}, {800, 60}, {760, 60}, {800, 30}, {760, 60}, {760, 30}};
    ExpectAxisCross(kIdentity, 801, 601, expected);
}

TEST(AxisCross, TranslationOfTheMatrixMovesTheCross) {
    // The fourth row counts; with tz = 1 everywhere every point moves a tenth right and up.
    const D3DMATRIX c = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1});
    const Point expected[6] = {{800, 30}, {840, 30}, {800, 30}, {840, 0}, {800, 30}, {800, 0}};
    ExpectAxisCross(c, 800, 600, expected);
}

}  // namespace
