// The efficient mode's kept geometry on a real device set up as the view does it: more bars than 2^18 are
// still kept in the device's vertex buffers and drawn in few calls in every drawing order, with the picture of
// the lists drawn bar by bar; in the opaque order a tensor mesh draws its skin alone, and the faces next to a
// cell that the clipping box or the value range hides come back, the picture unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/graphics_binding.h"
#include "scene/bar_order.h"
#include "scene/extended_cubrix.h"
#include "scene/list_cache.h"
#include "tests/harness/bar_scenes.h"
#include "tests/harness/matrix.h"
#include "tests/harness/stub_painter.h"
#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"
#include "view/scene_frame.h"

using namespace harness;

namespace {

constexpr int kWidth = 406, kHeight = 239;
const RECT kClient = {0, 0, kWidth, kHeight};

// Pixels whose colour channels differ by more than tolerance (the fourth byte is not shown), the first few
// printed; -1 for pictures of other sizes.
long Differing(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b, int tolerance = 0) {
    if (a.size() != b.size()) return -1;
    long n = 0;
    for (size_t p = 0; p + 3 < a.size(); p += 4) {
        int off = 0;
        for (size_t c = 0; c < 3; ++c) off = std::max(off, std::abs(a[p + c] - b[p + c]));
        if (off > tolerance && n++ < 3)
            std::printf("pixel %zu, %zu: %d %d %d against %d %d %d\n", p / 4 % kWidth, p / 4 / kWidth, a[p],
                        a[p + 1], a[p + 2], b[p], b[p + 1], b[p + 2]);
    }
    return n;
}

// Pixels lit (not the black of the clear) in a 32-bit picture.
size_t Lit(const std::vector<unsigned char> &picture) {
    size_t n = 0;
    for (size_t p = 0; p + 3 < picture.size(); p += 4) n += (picture[p] | picture[p + 1] | picture[p + 2]) != 0;
    return n;
}

class KeptGeometry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!DirectDrawBound()) BindDirectDraw();
    }
    // A frame of scene drawn as the view draws it, from cache (null: the lists bar by bar); its picture.
    std::vector<unsigned char> Frame(Environment &env, TExtendedCubrix &scene, TBarListCache *cache,
                                     const uint32_t *order, const TBarOrder *blocks, bool depth) {
        TBarDrawing how = BarDrawingFor(scene.painter, true);
        how.order = order;
        how.blocks = order ? blocks : nullptr;
        how.depth = depth;
        const D3DMATRIX axes = Identity();
        EXPECT_EQ(DrawSceneFrame(window_.handle(), kClient, env.device, env.primary, env.back, &scene, axes, how,
                                 nullptr, cache),
                  D3D_OK);
        return ReadBack(env.back);
    }
    TestWindow window_{kWidth, kHeight, 200, 150};
};

TEST_F(KeptGeometry, MoreBarsThanTwoToTheEighteenAreKeptAndDrawnInFewCallsInEveryOrder) {
    // One bar over the count the kept lists once stopped at; colours a vertex carries exactly.
    const uint32_t kBars = (1u << 18) + 1;
    StepPainter steps;
    TExtendedCubrix &scene = *CreateCubrix();
    ASSERT_EQ(scene.ImportData(GridScene(kBars).Matrix()), 1);
    scene.SetPainter(&steps);
    scene.SetSelected(1000);
    const D3DMATRIX world = TurnedWorld();
    for (bool opaque : {false, true}) {
        Environment env;
        ASSERT_EQ(env.Create(window_.handle(), opaque), D3D_OK);
        ASSERT_EQ(env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, const_cast<D3DMATRIX *>(&world)), D3D_OK);
        TBarOrder sorter;
        for (bool farToNear : opaque ? std::vector<bool>{false} : std::vector<bool>{false, true}) {
            SCOPED_TRACE(opaque ? "opaque" : farToNear ? "far to near" : "as listed");
            const uint32_t *order = farToNear ? sorter.FarToNear(scene, env.device) : nullptr;
            ASSERT_TRUE(order || !farToNear);
            TBarListCache cache;
            const std::vector<unsigned char> kept = Frame(env, scene, &cache, order, &sorter, opaque);
            EXPECT_TRUE(cache.InVertexBuffers()) << "kept in the device's buffers";
            // 24 vertices a bar, 65,535 a buffer at most: 97 buffers; a call per buffer and run, and per block
            // in the far-to-near order.
            EXPECT_GE(cache.VertexBuffers(), 97u);
            EXPECT_LE(cache.VertexBuffers(), 140u);
            EXPECT_GE(cache.LastDrawCalls(), 1u);
            EXPECT_LE(cache.LastDrawCalls(), farToNear ? 3 * sorter.Blocks() + 8 : 3 * cache.VertexBuffers());
            const std::vector<unsigned char> lists = Frame(env, scene, nullptr, order, &sorter, opaque);
            ASSERT_EQ(kept.size(), static_cast<size_t>(kWidth) * kHeight * 4);
            EXPECT_GT(Lit(kept), kept.size() / 4 / 20) << "a picture with bars in it";
            // Mesa lights a colour from a vertex and the same one from the material a last bit apart now and
            // then: one step in a pixel or two of this many tiny cubes.
            EXPECT_EQ(Differing(kept, lists, 1), 0) << "the picture of the lists drawn bar by bar";
            EXPECT_LE(Differing(kept, lists), 8);
        }
    }
    scene.Release();
}

// Faces of a box of cells nx x ny x nz seen from outside.
uint32_t Skin(uint32_t nx, uint32_t ny, uint32_t nz) { return 2 * (nx * ny + ny * nz + nx * nz); }

TEST_F(KeptGeometry, AnOpaqueMeshDrawsItsSkinAndTheFacesNextToAHiddenCell) {
    const uint32_t nx = 12, ny = 10, nz = 8;
    BarColumns mesh = MeshScene(nx, ny, nz);
    // One cell inside, the only one of value 1000: the value range 0 to 999 hides it alone.
    const uint32_t inner = 4 + nx * (5 + ny * 3);
    mesh.Set(inner, 6, 1000);
    StepPainter steps;
    TExtendedCubrix &scene = *CreateCubrix();
    ASSERT_EQ(scene.ImportData(mesh.Matrix()), 1);
    scene.SetPainter(&steps);
    Environment env;
    ASSERT_EQ(env.Create(window_.handle(), true), D3D_OK);
    const D3DMATRIX world = TurnedWorld();
    ASSERT_EQ(env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, const_cast<D3DMATRIX *>(&world)), D3D_OK);
    // The clipping box cuts the sixth column of cells (rows 0 to nx - 1 are the first row along x) in two and
    // hides the columns after it.
    const float clipX = static_cast<float>(0.5 * (mesh.Column(0)[5] + mesh.Column(3)[5]));
    const struct Case {
        const char *what;
        bool clipped, filtered;
        uint32_t faces;  // drawn with skin, the culled ones too
    } cases[] = {
        {"whole", false, false, Skin(nx, ny, nz)},
        {"an inner cell hidden by the value range", false, true, Skin(nx, ny, nz) + 6},
        {"clipped within the sixth column", true, false, Skin(6, ny, nz)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.clipped) ASSERT_EQ(scene.SetClipping(-10, -10, -10, clipX, 10, 10), 1);
        else scene.ResetClipping();
        if (c.filtered) ASSERT_TRUE(scene.SetValueRange(0, 999));
        else scene.ResetValueRange();
        TBarListCache skin, every;
        every.DropCulledFaces(false);
        // Every face of every cell, bar by bar.
        const std::vector<unsigned char> full = Frame(env, scene, nullptr, nullptr, nullptr, true);
        Frame(env, scene, &every, nullptr, nullptr, true);
        EXPECT_EQ(every.LastFaces(), c.faces) << "the skin's faces, the culled ones too";
        const std::vector<unsigned char> drawn = Frame(env, scene, &skin, nullptr, nullptr, true);
        EXPECT_LE(skin.LastFaces(), c.faces);
        EXPECT_GT(skin.LastFaces(), 0u);
        std::printf("%-40s faces %u drawn (%u culled left out)\n", c.what, skin.LastFaces(),
                    c.faces - skin.LastFaces());
        ASSERT_EQ(drawn.size(), full.size());
        EXPECT_GT(Lit(drawn), drawn.size() / 4 / 10) << "a picture with the mesh in it";
        // Drawn, an inner face can win a pixel where its edge meets the skin, by the last bit of depth: a few
        // pixels of the full drawing show it, none of the skin's.
        const long differing = Differing(drawn, full);
        std::printf("%-40s %ld pixels differ from every face drawn\n", c.what, differing);
        EXPECT_GE(differing, 0);
        EXPECT_LE(differing, static_cast<long>(Lit(full) / 1000)) << "the picture of every face drawn";
    }
    scene.Release();
}

}  // namespace
