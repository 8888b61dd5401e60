// A million bars on a real device: imported, drawn once, picked (full and narrowed), released. It also prints
// where a frame's drawing time goes (our loop and the painter per bar, against the device's calls); the
// figures are a report, not a pass condition.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "tests/harness/d3d_context.h"
#include "painters/default_painter.h"
#include "tests/harness/recording_device.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

using namespace harness;

namespace {

constexpr unsigned kSide = 1000;
constexpr unsigned kRows = kSide * kSide;
constexpr double kCell = 8.0 / kSide;

// Unit of the grid: bar (col, row) covers 90 % of its cell, so neighbours never touch.
BarColumns Grid() {
    BarColumns bars;
    for (unsigned i = 0; i < kRows; ++i) {
        const double x = -4 + (i % kSide) * kCell, y = -4 + (i / kSide) * kCell;
        bars.Add(x, y, -0.5, x + kCell * 0.9, y + kCell * 0.9, 0.5, double(i % 1001));
    }
    return bars;
}

// Takes every drawing call and does nothing, so a Draw on it costs only our code and the painter's.
class NullDevice : public RecordingDevice {
public:
    unsigned long drawCalls = 0;
    HRESULT __stdcall SetMaterial(D3DMATERIAL7 *) override { return D3D_OK; }
    HRESULT __stdcall SetTexture(DWORD, IDirectDrawSurface7 *) override { return D3D_OK; }
    HRESULT __stdcall DrawIndexedPrimitive(D3DPRIMITIVETYPE, DWORD, void *, DWORD, WORD *, DWORD, DWORD) override {
        ++drawCalls;
        return D3D_OK;
    }
};

template <class F>
double Seconds(F f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(MillionRows, ImportedDrawnOncePickedAndReleased) {
    D3dContext ctx;
    ASSERT_STREQ(ctx.error(), "");
    IBarPainter *painter = CreateDefaultPainter();
    TExtendedCubrix *cubrix = CreateCubrix();
    ASSERT_NE(cubrix, nullptr);
    cubrix->SetPainter(painter);
    {
        std::unique_ptr<BarColumns> grid(new BarColumns(Grid()));
        double importSeconds = 0;
        importSeconds = Seconds([&] { EXPECT_EQ(cubrix->ImportData(grid->Matrix()), 1); });
        std::printf("import of %u rows: %.2f s\n", kRows, importSeconds);
    }
    ASSERT_EQ(cubrix->count, kRows);

    NullDevice null;
    const double ours = Seconds([&] { cubrix->Draw(&null); });
    EXPECT_EQ(null.drawCalls, 6ul * kRows);

    ASSERT_EQ(ctx.Clear(0x000000), D3D_OK);
    ASSERT_EQ(ctx.device()->BeginScene(), D3D_OK);
    const double real = Seconds([&] { EXPECT_EQ(cubrix->Draw(ctx.device()), 0); });
    ASSERT_EQ(ctx.device()->EndScene(), D3D_OK);
    std::printf("draw of %u bars: %.2f s on the device, of which %.3f s our loop and the painter "
                "(%.0f ns a bar), %.2f s the device's %lu calls\n",
                kRows, real, ours, ours * 1e9 / kRows, real - ours, null.drawCalls + 2ul * kRows);

    // The grid covers the middle of the target: most pixels there are lit.
    int lit = 0;
    for (int y = 90; y < 110; ++y)
        for (int x = 90; x < 110; ++x) {
            const Colour p = ctx.Pixel(x, y);
            if (p.r > 16 || p.g > 16 || p.b > 16) ++lit;
        }
    EXPECT_GT(lit, 200) << "of 400 pixels at the centre";

    // The centre of one bar's near face picks that bar.
    const unsigned target = 500 * kSide + 437;
    const float cx = static_cast<float>(-4 + (target % kSide) * kCell + kCell * 0.45);
    const float cy = static_cast<float>(-4 + (target / kSide) * kCell + kCell * 0.45);
    float sx, sy, sz;
    D3dContext::Project(cx, cy, -0.5f, &sx, &sy, &sz);
    EX_PICKINFO *info = nullptr;
    HRESULT hr = S_OK;
    const double pickSeconds = Seconds([&] { hr = cubrix->Pick(ctx.device(), &info, sx, sy); });
    std::printf("pick among %u bars: %.2f s\n", kRows, pickSeconds);
    EXPECT_EQ(hr, S_OK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, target);
    EXPECT_EQ(info->value, static_cast<int32_t>(target % 1001));
    delete info;
    // The efficient mode's pick finds the same bar.
    info = nullptr;
    const double narrowedSeconds = Seconds([&] { hr = cubrix->PickNarrowed(ctx.device(), &info, sx, sy); });
    std::printf("narrowed pick among %u bars: %.2f s\n", kRows, narrowedSeconds);
    EXPECT_EQ(hr, S_OK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, target);
    delete info;

    const double releaseSeconds = Seconds([&] { EXPECT_EQ(cubrix->Release(), 0u); });
    std::printf("release of %u bars: %.2f s\n", kRows, releaseSeconds);
    painter->Release();
}

}  // namespace
