// EX_BARINFO: corner positions, texture coordinates, clipping and restoring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "scene/bar_info.h"

namespace {
// Wanted position and texture coordinates of one corner. Normals are absent because building a box
// leaves them as they are.
struct Expected {
    float x, y, z, tu, tv;
};

// Taking the array by reference fixes its size at eight. EXPECT_FLOAT_EQ allows for rounding,
// since the back corners' texture coordinates involve a square root.
void ExpectCorners(const EX_BARINFO &bar, const Expected (&want)[8]) {
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(bar.vertices[k].x, want[k].x);
        EXPECT_FLOAT_EQ(bar.vertices[k].y, want[k].y);
        EXPECT_FLOAT_EQ(bar.vertices[k].z, want[k].z);
        EXPECT_FLOAT_EQ(bar.vertices[k].tu, want[k].tu);
        EXPECT_FLOAT_EQ(bar.vertices[k].tv, want[k].tv);
    }
}

// Positions of corner k for a box, as x0/x1 etc. picked by the corner's bits.
void ExpectBox(const EX_BARINFO &bar, float x0, float y0, float z0, float x1, float y1, float z1) {
    // Corners 0 to 3 go round the z0 face and 4 to 7 repeat that round at z1, so corners 0 and 6
    // are opposite and together hold all six sides. Positions are compared exactly because they
    // are taken over without arithmetic.
    const float xs[8] = {x0, x1, x1, x0, x0, x1, x1, x0};
    const float ys[8] = {y0, y0, y1, y1, y0, y0, y1, y1};
    const float zs[8] = {z0, z0, z0, z0, z1, z1, z1, z1};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(bar.vertices[k].x, xs[k]);
        EXPECT_EQ(bar.vertices[k].y, ys[k]);
        EXPECT_EQ(bar.vertices[k].z, zs[k]);
    }
}

void ExpectStored(const EX_BARINFO &bar, int value, float a, float b, float c, float d, float e, float f) {
    EXPECT_EQ(bar.value, value);
    EXPECT_EQ(bar.minX, a);
    EXPECT_EQ(bar.minY, b);
    EXPECT_EQ(bar.minZ, c);
    EXPECT_EQ(bar.maxX, d);
    EXPECT_EQ(bar.maxY, e);
    EXPECT_EQ(bar.maxZ, f);
}
}  // namespace

TEST(BarGeometry, CornersAndTextureCoordinates) {
    // dx = 3, dy = 4, s = sqrt(|5 - 1|) = 2.
    EX_BARINFO bar(9, 1, 2, 1, 4, 6, 5);
    // Texture coordinates are the distances from the first corner, and the z1 corners add s to
    // both: corner 6 has (3 + 2, 4 + 2) = (5, 6).
    const Expected want[8] = {
        {1, 2, 1, 0, 0}, {4, 2, 1, 3, 0}, {4, 6, 1, 3, 4}, {1, 6, 1, 0, 4},
        {1, 2, 5, 2, 2}, {4, 2, 5, 5, 2}, {4, 6, 5, 5, 6}, {1, 6, 5, 2, 6},
    };
    ExpectCorners(bar, want);
    ExpectStored(bar, 9, 1, 2, 1, 4, 6, 5);
}

TEST(BarGeometry, ShiftFromDepthExtent) {
    // The second case swaps the depths and must give the same shift, because the root is taken of
    // the absolute extent. A depth of 2.25 gives 1.5.
    struct Case { float z0, z1, s; } cases[] = {{1, 5, 2}, {5, 1, 2}, {3, 3, 0}, {0, 2.25f, 1.5f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.z0);
        EX_BARINFO bar(0, 0, 0, c.z0, 1, 1, c.z1);
        EXPECT_FLOAT_EQ(bar.vertices[4].tu, c.s);
        EXPECT_FLOAT_EQ(bar.vertices[4].tv, c.s);
        EXPECT_FLOAT_EQ(bar.vertices[6].tu, c.s + 1);
        EXPECT_FLOAT_EQ(bar.vertices[6].tv, c.s + 1);
    }
}

TEST(BarGeometry, InvertedBoxBuiltUnchanged) {
    // The ends are not sorted: dx = 1 - 3 = -2 and dy = 1 - 2 = -1 go straight into the texture
    // coordinates. With no depth s is 0, so corners 4 to 7 equal corners 0 to 3.
    EX_BARINFO bar(0, 3, 2, 0, 1, 1, 0);  // x and y inverted, flat in z
    const Expected want[8] = {
        {3, 2, 0, 0, 0}, {1, 2, 0, -2, 0}, {1, 1, 0, -2, -1}, {3, 1, 0, 0, -1},
        {3, 2, 0, 0, 0}, {1, 2, 0, -2, 0}, {1, 1, 0, -2, -1}, {3, 1, 0, 0, -1},
    };
    ExpectCorners(bar, want);
}

TEST(BarGeometry, BuildVerticesKeepsNormalsAndBounds) {
    EX_BARINFO bar(4, 0, 0, 0, 1, 1, 1);
    for (D3DVERTEX &v : bar.vertices) v.nx = v.ny = v.nz = 7.0f;
    // Building from another box changes the shown corners only. The stored bounds must survive,
    // since RestoreBox has to bring the original box back.
    bar.BuildVertices(-1, -2, -3, 1, 2, 3);
    ExpectBox(bar, -1, -2, -3, 1, 2, 3);
    for (const D3DVERTEX &v : bar.vertices) {
        EXPECT_EQ(v.nx, 7.0f);
        EXPECT_EQ(v.nz, 7.0f);
    }
    ExpectStored(bar, 4, 0, 0, 0, 1, 1, 1);
}

TEST(BarGeometry, ClipPerAxis) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN rows pin down the operand order. Comparisons with NaN are false, so the results
    // match "bar > clip ? bar : clip" for lower sides and "clip < bar ? clip : bar" for upper
    // ones; swapping operands would break these rows. A bar outside the box comes out inverted,
    // not empty: x from 5 to 4.
    struct Case {
        const char *what;
        float bar[6];   // minX minY minZ maxX maxY maxZ
        float clip[6];
        float want[6];  // x0 y0 z0 x1 y1 z1
    } cases[] = {
        {"inside stays", {1, 1, 1, 2, 2, 2}, {0, 0, 0, 4, 4, 4}, {1, 1, 1, 2, 2, 2}},
        {"cut every side", {-1, -2, -3, 5, 6, 7}, {0, 0, 0, 4, 4, 4}, {0, 0, 0, 4, 4, 4}},
        {"outside along x inverts", {5, 0, 0, 6, 1, 1}, {0, 0, 0, 4, 4, 4}, {5, 0, 0, 4, 1, 1}},
        {"equal bounds kept", {0, 1, 2, 4, 3, 4}, {0, 1, 2, 4, 3, 4}, {0, 1, 2, 4, 3, 4}},
        {"NaN clip lower taken, NaN clip upper keeps bar", {1, 1, 1, 2, 2, 2}, {nan, 0, 0, nan, 4, 4},
         {nan, 1, 1, 2, 2, 2}},
        {"NaN bar lower gives clip, NaN bar upper kept", {nan, 1, 1, nan, 2, 2}, {0, 0, 0, 4, 4, 4},
         {0, 1, 1, nan, 2, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EX_BARINFO bar(3, c.bar[0], c.bar[1], c.bar[2], c.bar[3], c.bar[4], c.bar[5]);
        bar.ClipToBox(c.clip[0], c.clip[1], c.clip[2], c.clip[3], c.clip[4], c.clip[5]);
        const float got[6] = {bar.vertices[0].x, bar.vertices[0].y, bar.vertices[0].z,
                              bar.vertices[6].x, bar.vertices[6].y, bar.vertices[6].z};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
            if (std::isnan(c.want[i])) EXPECT_TRUE(std::isnan(got[i]));
            else EXPECT_EQ(got[i], c.want[i]);
        }
        // The bounds and value never move.
        EXPECT_EQ(bar.value, 3);
        // Comparing bytes lets NaN bounds match. It relies on the six bounds lying together in the
        // order minX to maxZ.
        EXPECT_EQ(std::memcmp(&bar.minX, c.bar, sizeof c.bar), 0);
    }
}

TEST(BarGeometry, ClipThenRestore) {
    EX_BARINFO bar(-5, -1, -1, -1, 3, 3, 3);
    EX_BARINFO fresh = bar;
    bar.ClipToBox(0, 0, 0, 1, 1, 1);
    ExpectBox(bar, 0, 0, 0, 1, 1, 1);
    // The clipped depth is 1, so s = 1; the full depth of 4 would give 2.
    EXPECT_FLOAT_EQ(bar.vertices[4].tu, 1.0f);  // s follows the clipped depth
    bar.RestoreBox();
    // Covers vertices, bounds and value at once, so restoring must reproduce the freshly built bar
    // bit for bit.
    EXPECT_EQ(std::memcmp(&bar, &fresh, sizeof bar), 0);
    ExpectStored(bar, -5, -1, -1, -1, 3, 3, 3);
}

TEST(BarGeometry, ClipInsideMatchesRestore) {
    EX_BARINFO bar(0, 0.25f, 0.5f, 0.75f, 1.5f, 2.5f, 3.5f);
    EX_BARINFO fresh = bar;
    bar.ClipToBox(0, 0, 0, 4, 4, 4);
    EXPECT_EQ(std::memcmp(&bar, &fresh, sizeof bar), 0);
}
