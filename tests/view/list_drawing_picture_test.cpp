// The efficient drawing's picture against the default one on a real device set up as the view does it:
// every painter of the runnable folder, the sample scene, a grid and a random scene. The lists drawn bar by
// bar give the same picture pixel for pixel; the kept lists of a pure painter, whose diffuse and ambient
// colours go through 8-bit vertex colours where they vary within a run, stay within 3 steps a channel, and
// are the same where the painter's colours are multiples of 1/255.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/bar_scenes.h"
#include "tests/harness/stub_painter.h"
#include "tests/harness/test_folder.h"
#include "host/csv_reader.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "painters/colour_scale_painter.h"
#include "painters/default_painter.h"
#include "painters/painter_registry.h"
#include "scene/extended_cubrix.h"
#include "scene/list_cache.h"
#include "view/d3d_init.h"
#include "view/scene_frame.h"
#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"

using namespace harness;

namespace {

constexpr int kWidth = 406, kHeight = 239;

BarColumns SampleScene() {
    BarColumns bars;
    std::string text;
    std::vector<CsvProblem> problems;
    if (!ReadTextFile(TestProgramFolder() + "..\\runnable\\sample_bars.csv", text)) return bars;
    const BarTable table = ParseBarsCsv(text, problems);
    for (size_t i = 0; i < table.Rows(); ++i) {
        const auto &c = table.columns;
        bars.Add(c[0][i], c[1][i], c[2][i], c[3][i], c[4][i], c[5][i], c[6][i]);
    }
    return bars;
}

// The turned world, then about the vertical by angle (row vectors).
D3DMATRIX Turned(float angle) {
    const D3DMATRIX w = TurnedWorld();
    const float c = std::cos(angle), s = std::sin(angle);
    D3DMATRIX m = w;
    for (int row = 0; row < 4; ++row) {
        const float *in = &w._11 + 4 * row;
        float *out = &m._11 + 4 * row;
        out[0] = in[0] * c + in[2] * s;
        out[2] = -in[0] * s + in[2] * c;
    }
    return m;
}

class ListPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!DirectDrawBound()) BindDirectDraw();
        PaintersFolder = TestProgramFolder() + "..\\runnable\\Painters\\";
        CreatePainterRegistry(PaintersFolder);
        GetPainters(painters_, count_);
        DestroyPainterRegistry();
    }

    static IBarPainter **painters_;
    static uint32_t count_;
};
IBarPainter **ListPicture::painters_ = nullptr;
uint32_t ListPicture::count_ = 0;

TEST_F(ListPicture, SameAsTheDefaultDrawingForEveryPainterAndScene) {
    // The default painter and the three sample plug-ins, the textured one among them.
    ASSERT_GE(count_, 4u);
    TestWindow window(kWidth, kHeight, 200, 150);
    Environment env;
    ASSERT_EQ(env.Create(window.handle()), D3D_OK);
    D3DMATRIX axes = {};
    axes._11 = axes._22 = axes._33 = axes._44 = 1.0f;
    const RECT client = {0, 0, kWidth, kHeight};

    struct Scene {
        const char *name;
        BarColumns bars;
        bool clipped;
        int selected;
        // About the vertical after the turned world.
        float turn;
        bool builtInOnly;
        // x turned round in the world, as a left-handed coordinate system does: the device culls the other faces.
        bool mirrored;
    };
    std::vector<Scene> scenes;
    scenes.push_back({"sample", SampleScene(), false, 3, 0.0f, false, false});
    scenes.push_back({"grid", GridScene(512), false, -1, 0.0f, false, false});
    scenes.push_back({"random", RandomScene(400), false, 3, 0.0f, false, false});
    scenes.push_back({"random clipped", RandomScene(400), true, 3, 0.0f, false, false});
    // More bars than one call of 65,535 vertices takes.
    scenes.push_back({"large grid", GridScene(6000), false, 4000, 0.0f, false, false});
    // Many layers over one pixel, where rounding adds up most, seen from a few sides: the built-in painter's
    // diffuse, the same for every bar, comes unrounded from the material, which keeps it within 3 steps. Then
    // the built-in painter in a mirrored world.
    for (float turn : {0.0f, 0.7f, 1.9f, 4.0f})
        scenes.push_back({"dense grid", GridScene(10000), false, -1, turn, true, false});
    scenes.push_back({"mirrored", RandomScene(400), false, 3, 0.7f, true, true});
    ASSERT_EQ(scenes[0].bars.Rows(), 7u) << "the sample scene from the runnable folder";

    StepPainter steps;
    std::vector<IBarPainter *> painters(painters_, painters_ + count_);
    painters.push_back(&steps);
    // The colour scale, fitted as the view fits it to these scenes' values (0 to 1000), on the diverging map.
    TColourFit fit;
    fit.map = TColourMap::Diverging;
    ColourScalePainter()->SetFit(fit);
    painters.push_back(ColourScalePainter());
    auto *cubrix = CreateCubrix();
    ASSERT_NE(cubrix, nullptr);
    for (IBarPainter *painter : painters) {
        painter->AttachDevice(env.device);
        cubrix->SetPainter(painter);
        const std::string name = painter->GetName();
        const TBarDrawing how[2] = {BarDrawingFor(painter, false), BarDrawingFor(painter, true)};
        EXPECT_TRUE(how[1].pure) << name << ": every painter here says its Paint is pure";
        // Colours that a vertex carries exactly: the kept lists must give the same picture. Otherwise a colour
        // is off by half a step at most, which blending over many layers of a dark colour can grow: 3 steps
        // for the built-in painter's scale, 4 for the fine blue-white-red one.
        const bool exact = painter == &steps || name == "Checkered texture";
        const int tolerance = exact ? 0 : IsBuiltInPainter(painter) ? 3 : 4;
        TBarListCache cache, allFaces;
        allFaces.DropCulledFaces(false);
        for (Scene &scene : scenes) {
            if (scene.builtInOnly && !IsBuiltInPainter(painter)) continue;
            SCOPED_TRACE(testing::Message() << name << ", " << scene.name << " turned by " << scene.turn);
            ASSERT_EQ(cubrix->ImportData(scene.bars.Matrix()), 1);
            cubrix->SetSelected(scene.selected);
            D3DMATRIX world = Turned(scene.turn);
            if (scene.mirrored)
                for (float *x : {&world._11, &world._12, &world._13}) *x = -*x;
            ASSERT_EQ(env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world), D3D_OK);
            if (scene.clipped) {
                ASSERT_EQ(cubrix->SetClipping(-1, -2, -1.5f, 2, 1, 2.5f), 1);
            }
            // Fans, lists bar by bar, kept lists, kept lists with every face.
            std::vector<unsigned char> pictures[4];
            TBarListCache *const caches[4] = {nullptr, nullptr, &cache, &allFaces};
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(DrawSceneFrame(window.handle(), client, env.device, env.primary, env.back, cubrix, axes,
                                         how[k == 0 ? 0 : 1], nullptr, caches[k]),
                          D3D_OK);
                pictures[k] = ReadBack(env.back);
            }
            // The faces the device culls left out: a box seen in perspective from outside shows 3 of its 6 at
            // most, and mirrored the device keeps the others, 3 at least.
            const uint32_t kept = cache.LastFaces(), all = allFaces.LastFaces();
            EXPECT_EQ(all % 6, 0u);
            EXPECT_GT(kept, 0u);
            EXPECT_LT(kept, all);
            if (scene.mirrored) {
                EXPECT_GE(2 * kept, all);
            } else {
                EXPECT_LE(2 * kept, all);
            }
            EXPECT_TRUE(pictures[3] == pictures[2]) << "leaving out the culled faces changes nothing";
            ASSERT_FALSE(pictures[0].empty());
            ASSERT_EQ(pictures[0].size(), static_cast<size_t>(kWidth) * kHeight * 4) << "32 bits a pixel";
            ASSERT_EQ(pictures[0].size(), pictures[1].size());
            ASSERT_EQ(pictures[0].size(), pictures[2].size());
            ASSERT_EQ(pictures[0].size(), pictures[3].size());
            EXPECT_LE(cache.LastDrawCalls(), 8u) << "a handful of calls";
            EXPECT_TRUE(cache.InVertexBuffers()) << "the device took the kept vertices into its own buffers";
            // The default painter's diffuse colour is one for every bar, so its vertices carry the ambient
            // alone; the steps vary both over a scene of many values.
            const DWORD fvf = cache.VertexFvf();
            if (IsBuiltInPainter(painter) && painter != ColourScalePainter()) EXPECT_EQ(fvf & D3DFVF_SPECULAR, 0u);
            if (painter == &steps && scene.bars.Rows() >= 400)
                EXPECT_EQ(fvf & D3DFVF_SPECULAR, static_cast<DWORD>(D3DFVF_SPECULAR));
            EXPECT_EQ((fvf & D3DFVF_TEX1) != 0, name == "Checkered texture");
            size_t lit = 0, differing = 0, first = 0, pixelsOff = 0;
            int largest = 0;
            for (size_t i = 0; i < pictures[0].size(); ++i) {
                if (pictures[0][i] != 0) ++lit;
                if (pictures[0][i] != pictures[1][i] && differing++ == 0) first = i;
            }
            for (size_t p = 0; p < pictures[0].size(); p += 4) {
                int off = 0;
                // The three colour channels; the fourth byte is not shown.
                for (size_t c = 0; c < 3; ++c) {
                    const int d = pictures[0][p + c] - pictures[2][p + c];
                    off = std::max(off, d < 0 ? -d : d);
                }
                if (off != 0) ++pixelsOff;
                largest = std::max(largest, off);
            }
            // A picture with bars in it, so that equality means something.
            EXPECT_GT(lit, pictures[0].size() / 20);
            EXPECT_EQ(differing, 0u) << "bytes differ, the first at byte " << first;
            std::printf("%-22s %-15s %.1f largest difference %d, pixels differing %.2f%%\n", name.c_str(),
                        scene.name, scene.turn, largest, 100.0 * pixelsOff / (pictures[0].size() / 4));
            EXPECT_LE(largest, tolerance);
        }
        painter->DetachDevice(env.device);
    }
    cubrix->Release();
}

}  // namespace
