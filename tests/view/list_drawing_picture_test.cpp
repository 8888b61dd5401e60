// The efficient drawing's picture against the default one on a real device set up as the view does it:
// every painter of the runnable folder, the sample scene, a grid and a random scene, pixel for pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bar_scenes.h"
#include "tests/harness/test_folder.h"
#include "host/csv_reader.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "painters/painter_registry.h"
#include "scene/extended_cubrix.h"
#include "view/d3d_init.h"
#include "view/scene_frame.h"
#include "tests/view/test_window.h"
#include "tests/view/view_support.h"

using namespace harness;

namespace {

constexpr int kWidth = 406, kHeight = 239;

// The render target's rows as bytes, without the pitch's padding.
std::vector<unsigned char> ReadBack(IDirectDrawSurface7 *surface) {
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    std::vector<unsigned char> out;
    if (FAILED(surface->Lock(nullptr, &sd, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return out;
    const size_t row = sd.dwWidth * (sd.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < sd.dwHeight; ++y) {
        const auto *at = static_cast<const unsigned char *>(sd.lpSurface) + y * sd.lPitch;
        out.insert(out.end(), at, at + row);
    }
    surface->Unlock(nullptr);
    return out;
}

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
    D3DMATRIX world = TurnedWorld();
    ASSERT_EQ(env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world), D3D_OK);
    D3DMATRIX axes = {};
    axes._11 = axes._22 = axes._33 = axes._44 = 1.0f;
    const RECT client = {0, 0, kWidth, kHeight};

    struct Scene {
        const char *name;
        BarColumns bars;
        bool clipped;
    };
    std::vector<Scene> scenes;
    scenes.push_back({"sample", SampleScene(), false});
    scenes.push_back({"grid", GridScene(512), false});
    scenes.push_back({"random", RandomScene(400), false});
    scenes.push_back({"random clipped", RandomScene(400), true});
    ASSERT_EQ(scenes[0].bars.Rows(), 7u) << "the sample scene from the runnable folder";

    auto *cubrix = CreateCubrix();
    ASSERT_NE(cubrix, nullptr);
    for (uint32_t p = 0; p < count_; ++p) {
        IBarPainter *painter = painters_[p];
        painter->AttachDevice(env.device);
        cubrix->SetPainter(painter);
        for (Scene &scene : scenes) {
            SCOPED_TRACE(testing::Message() << painter->GetName() << ", " << scene.name);
            ASSERT_EQ(cubrix->ImportData(scene.bars.Matrix()), 1);
            cubrix->SetSelected(3);
            if (scene.clipped) {
                ASSERT_EQ(cubrix->SetClipping(-1, -2, -1.5f, 2, 1, 2.5f), 1);
            }
            std::vector<unsigned char> pictures[2];
            for (int lists = 0; lists < 2; ++lists) {
                ASSERT_EQ(DrawSceneFrame(window.handle(), client, env.device, env.primary, env.back, cubrix, axes,
                                         BarDrawingFor(painter, lists == 1)),
                          D3D_OK);
                pictures[lists] = ReadBack(env.back);
            }
            ASSERT_FALSE(pictures[0].empty());
            ASSERT_EQ(pictures[0].size(), pictures[1].size());
            size_t lit = 0, differing = 0, first = 0;
            for (size_t i = 0; i < pictures[0].size(); ++i) {
                if (pictures[0][i] != 0) ++lit;
                if (pictures[0][i] != pictures[1][i] && differing++ == 0) first = i;
            }
            // A picture with bars in it, so that equality means something.
            EXPECT_GT(lit, pictures[0].size() / 20);
            EXPECT_EQ(differing, 0u) << "bytes differ, the first at byte " << first;
        }
        painter->DetachDevice(env.device);
    }
    cubrix->Release();
}

}  // namespace
