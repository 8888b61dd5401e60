// The efficient drawing mode: its registry value, and the frames it skips and draws on a real main form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "tests/harness/counting_painter.h"
#include "host/scoped_registry_value.h"
#include "tests/harness/lost_surface.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "painters/painter_registry.h"
#include "scene/extended_cubrix.h"
#include "view/drawing_mode.h"
#include "view/idle_frames.h"
#include "view/view.h"
#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"

using namespace harness;

namespace {

TEST(DrawingMode, OnlyANonZeroDwordTurnsItOn) {
    // Put back as it was afterwards.
    ScopedRegistryValue value(HKEY_CURRENT_USER, kProductKey, CUBRIX_EFFICIENT_DRAWING_VALUE);
    const DWORD zero = 0, one = 1, seven = 7;
    const wchar_t text[] = L"1";
    const unsigned char wide[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char *name;
        DWORD type;
        const void *data;
        DWORD size;
        int32_t expected;
    } cases[] = {
        {"absent", REG_NONE, nullptr, 0, 0},     {"0", REG_DWORD, &zero, 4, 0},
        {"1", REG_DWORD, &one, 4, 1},            {"7", REG_DWORD, &seven, 4, 1},
        {"text \"1\"", REG_SZ, text, sizeof text, 0}, {"8 bytes", REG_BINARY, wide, 8, 0},
        {"4 bytes of binary", REG_BINARY, &one, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.data) value.Set(c.type, c.data, c.size);
        else value.Remove();
        EXPECT_EQ(ReadDrawingMode(), c.expected != 0);
    }
}

class EfficientFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartSystemWithoutPlugins();
    }
    void SetUp() override { ASSERT_TRUE(D3DXBound()); }
    void TearDown() override { form_.reset(); }
    TView &Shown() {
        form_.reset(MakeMainForm());
        form_->Show();
        TestWindow::Pump();
        return *form_;
    }
    // The form's copies to the screen counted: one for each frame drawn.
    LostSurface &CountCopies(TView &form) {
        copies_.reset(new LostSurface(form.ReplacePrimarySurface(nullptr)));
        form.ReplacePrimarySurface(copies_.get());
        return *copies_;
    }
    // Two bars, imported into the form's scene.
    void ImportTwoBars(TView &form) {
        static const double columns[7][2] = {{0, 2}, {0, 0}, {0, 0}, {1, 3}, {1, 1}, {1, 1}, {10, 20}};
        double *pointers[7];
        for (int c = 0; c < 7; ++c) pointers[c] = const_cast<double *>(columns[c]);
        const BarMatrix matrix = {2, 7, pointers};
        ASSERT_EQ(form.Scene()->ImportData(&matrix), 1);
    }
    // Outlives the form, which releases it.
    std::unique_ptr<LostSurface> copies_;
    std::unique_ptr<TView> form_;
};

// Frames are called here directly, between two message pumps, so the render thread's requests wait.
TEST_F(EfficientFrames, AFrameLikeTheLastIsSkippedUntilSomethingChanges) {
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    auto *scene = form.Scene();
    const double columns[7][2] = {{0, 2}, {0, 0}, {0, 0}, {1, 3}, {1, 1}, {1, 1}, {10, 20}};
    double *pointers[7];
    for (int c = 0; c < 7; ++c) pointers[c] = const_cast<double *>(columns[c]);
    const BarMatrix matrix = {2, 7, pointers};
    ASSERT_EQ(scene->ImportData(&matrix), 1);
    CountingPainter painter;
    IBarPainter *before = scene->painter;
    form.UseScenePainter(&painter);

    form.SetDrawingMode(true);
    struct Step {
        const char *what;
        std::function<void()> change;
        bool drawn;
    } steps[] = {
        {"first frame", [] {}, true},
        {"nothing changed", [] {}, false},
        {"turned",
         [&] { Turn(form, 0.1f); },
         true},
        {"nothing changed again", [] {}, false},
        {"selected", [&] { scene->SetSelected(1); }, true},
        {"clipped", [&] { scene->SetClipping(0, 0, 0, 2, 1, 1); }, true},
        {"the painter set again", [&] { form.UseScenePainter(&painter); }, true},
        {"a new scene asks for its frame", [&] { form.SetDrawingMode(true); }, true},
        {"a window part to repaint", [&] { InvalidateRect(form.Handle(), nullptr, FALSE); }, true},
        {"some time without change", [] { Sleep(kIdleRedrawMs + 50); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const int paints = painter.paints;
        EXPECT_EQ(form.DrawFrame(), D3D_OK);
        EXPECT_EQ(painter.paints - paints, step.drawn ? 2 : 0);
        ValidateRect(form.Handle(), nullptr);
    }
    // The default mode draws every frame.
    form.SetDrawingMode(false);
    for (int i = 0; i < 2; ++i) {
        const int paints = painter.paints;
        EXPECT_EQ(form.DrawFrame(), D3D_OK);
        EXPECT_EQ(painter.paints - paints, 2);
    }
    form.UseScenePainter(before);
}

// A painter that says its Paint is pure, counting its calls and what it hands out.
class PurePainter : public CountingPainter {
public:
    int queries = 0, references = 0;
    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override {
        ++queries;
        if (!IsEqualGUID(riid, IID_IPureBarPainter)) return E_NOINTERFACE;
        ++references;
        *ppv = static_cast<IUnknown *>(this);
        return S_OK;
    }
    ULONG __stdcall Release() override { return static_cast<ULONG>(--references); }
};

// A pure painter's view (the built-in one, or a plug-in that says so) is drawn again only when something
// changed: its Paint runs only when the scene, the painter or the device did.
TEST_F(EfficientFrames, APurePaintersViewIsNotRedrawnWhileNothingChanges) {
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    CountCopies(form);
    ImportTwoBars(form);
    IBarPainter *before = form.Scene()->painter;
    PurePainter pure;
    form.UseScenePainter(&pure);
    EXPECT_EQ(pure.queries, 1) << "asked once, when it is put to use";
    EXPECT_EQ(pure.references, 0) << "what it handed out is released";
    form.SetDrawingMode(true);
    struct Step {
        const char *what;
        std::function<void()> change;
        bool drawn;
        int paints;
    } steps[] = {
        {"first frame", [] {}, true, 2},
        {"some time without change", [] { Sleep(kIdleRedrawMs + 50); }, false, 0},
        {"turned",
         [&] { Turn(form, 0.2f); },
         true, 0},
        {"selected", [&] { form.Scene()->SetSelected(1); }, true, 2},
        {"the device made anew",
         [&] {
             form.TearDownDevice();
             form.SetUpDevice();
             CountCopies(form);
         },
         true, 2},
        {"a window part to repaint", [&] { InvalidateRect(form.Handle(), nullptr, FALSE); }, true, 0},
        // As when a dialog over the view closes and its part is painted before the next frame comes.
        {"a window part painted before the frame",
         [&] {
             InvalidateRect(form.Handle(), nullptr, FALSE);
             UpdateWindow(form.Handle());
         },
         true, 0},
        {"the built-in painter, some time without change",
         [&] {
             form.UseScenePainter(before);
             EXPECT_EQ(form.DrawFrame(), D3D_OK);
             Sleep(kIdleRedrawMs + 50);
         },
         false, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const long blts = copies_->Blts;
        const int paints = pure.paints;
        EXPECT_EQ(form.DrawFrame(), D3D_OK);
        EXPECT_EQ(copies_->Blts - blts, step.drawn ? 1 : 0);
        EXPECT_EQ(pure.paints - paints, step.paints);
        ValidateRect(form.Handle(), nullptr);
    }
    EXPECT_EQ(pure.queries, 1);
    form.UseScenePainter(before);
}

// Another painter's view is drawn again now and then, but such frames take at most a quarter of the time.
TEST_F(EfficientFrames, ASlowPaintersIdleRedrawTakesAQuarterOfTheTimeAtMost) {
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    ImportTwoBars(form);
    IBarPainter *before = form.Scene()->painter;
    CountingPainter slow("slow", nullptr, 60);  // a frame of its two bars takes 120 ms or more
    form.UseScenePainter(&slow);
    form.SetDrawingMode(true);
    const DWORD started = GetTickCount();
    EXPECT_EQ(form.DrawFrame(), D3D_OK);
    ASSERT_EQ(slow.paints, 2);
    const DWORD took = GetTickCount() - started;
    ASSERT_GE(took, 110u);
    // The rule is the frame's length as the view measured it; the test's own clock also counts its calls.
    const DWORD measured = form.LastFrameMs();
    ASSERT_GE(measured, 110u);
    ASSERT_LE(measured, took);
    ValidateRect(form.Handle(), nullptr);
    // Past kIdleRedrawMs, but within four times the frame (checked only when this thread got here in time).
    Sleep(kIdleRedrawMs + 20);
    const DWORD at = GetTickCount() - started;
    EXPECT_EQ(form.DrawFrame(), D3D_OK);
    if (at < 4 * measured)
        EXPECT_EQ(slow.paints, 2) << "redrawn " << at << " ms after a frame of " << measured << " ms";
    else
        std::printf("the check came %lu ms after a frame of %lu ms, past four times it: not made\n",
                    static_cast<unsigned long>(at), static_cast<unsigned long>(measured));
    DWORD redrawn = 0;
    for (DWORD waited = 0; slow.paints == 2 && waited < 10000; waited += 20) {
        Sleep(20);
        ValidateRect(form.Handle(), nullptr);
        redrawn = GetTickCount();
        form.DrawFrame();
    }
    EXPECT_EQ(slow.paints, 4) << "redrawn at last";
    EXPECT_GE(redrawn - started, 4 * measured);
    form.UseScenePainter(before);
}

}  // namespace
