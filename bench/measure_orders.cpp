#include "bench/measurements.h"

#include <string>
#include <vector>

#include "bench/bare_drawing.h"
#include "painters/default_painter.h"
#include "scene/bar_order.h"
#include "scene/extended_cubrix.h"
#include "view/drawing_mode.h"
#include "view/drawing_order.h"
#include "view/scene_frame.h"
#include "view/screen_copy_fence.h"

namespace bench {

namespace {

struct OrderCase {
    const char *name;
    TDrawingOrder order;
};
const OrderCase kOrders[] = {{"as listed", TDrawingOrder::AsListed},
                             {"far to near", TDrawingOrder::FarToNear},
                             {"opaque", TDrawingOrder::Opaque}};

// A million bars take seconds a frame in the default mode: a couple of turns there.
int OrderReps(const Settings &s, uint32_t n) {
    if (s.smoke) return 2;
    return n <= 10000 ? 10 : n <= 100000 ? 4 : 2;
}

// One order's frames on a device of its own (the opaque order's has a depth buffer), both modes in each
// repetition, the view turned by a step between repetitions so that the far-to-near order sorts every frame.
// sortMs gets the sort's own time of every far-to-near frame.
bool TimeOrder(const Settings &s, const OrderCase &c, const BarColumns &bars, VtkPeer *vtk,
               std::vector<double> &sortMs) {
    Device env;
    if (!env.Create(c.order == TDrawingOrder::Opaque)) return false;
    TExtendedCubrix &scene = *CreateCubrix();
    scene.ImportData(bars.Matrix());
    IBarPainter *painter = CreateDefaultPainter();
    scene.SetPainter(painter);
    const uint32_t n = scene.count;
    const RECT client = {0, 0, kWidth, kHeight};
    const D3DMATRIX axes = harness::Identity();
    TScreenCopyFence fence;
    fence.Make(env.ddraw);
    TBarListCache cache;
    // A sorter per mode, as each view keeps its own: each sorts for its own frame's eye.
    TBarOrder sorters[2];
    float angle = 0;
    // Milliseconds from the sort (where there is one) until the copy is on the screen, as the view's frame.
    auto frame = [&](bool lists) {
        TBarDrawing how = BarDrawingFor(painter, lists);
        how.depth = c.order == TDrawingOrder::Opaque;
        how.edges = c.order != TDrawingOrder::AsListed;
        D3DMATRIX world = TurningWorld(angle);
        env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        const double t0 = Now();
        if (c.order == TDrawingOrder::FarToNear) {
            TBarOrder &sorter = sorters[lists];
            const uint32_t before = sorter.Sorts();
            how.order = sorter.FarToNear(scene, env.device);
            if (how.order) how.blocks = &sorter;
            if (sorter.Sorts() != before) sortMs.push_back((Now() - t0) * 1000.0);
        }
        DrawSceneFrame(env.window, client, env.device, env.primary, env.back, &scene, axes, how, nullptr, &cache);
        fence.Wait();
        return (Now() - t0) * 1000.0;
    };
    // Warm-up: the kept lists made and both sorters' blocks cut (not a frame's work while the view turns); the
    // default mode keeps nothing, and at a million bars its frame is too dear to draw only to throw away.
    frame(true);
    if (n <= 100000) frame(false);
    else sorters[0].FarToNear(scene, env.device);
    sortMs.clear();
    const int reps = OrderReps(s, n);
    const bool withVtk = vtk != nullptr;
    std::vector<double> fans, lists, vtkPlain, vtkPeeled;
    for (int r = 0; r < reps; ++r) {
        angle = 0.35f * static_cast<float>(r + 1);
        // Which mode goes first moves on with each repetition.
        for (int k = 0; k < 2; ++k) ((k + r) % 2 ? lists : fans).push_back(frame((k + r) % 2 != 0));
        if (withVtk) {
            const double plain = vtk->Frame(angle), peeled = vtk->Frame(angle, true);
            if (plain >= 0) vtkPlain.push_back(plain);
            if (peeled >= 0) vtkPeeled.push_back(peeled);
        }
        Pump();
    }
    Record("order", (std::string(c.name) + ", default mode").c_str(), "grid", n, "ms", fans);
    Record("order", (std::string(c.name) + ", efficient mode").c_str(), "grid", n, "ms", lists);
    if (withVtk) {
        Record("order", "VTK 9 plain transparency", "grid", n, "ms", vtkPlain);
        Record("order", "VTK 9 depth peeling", "grid", n, "ms", vtkPeeled);
    }
    fence.Release();
    scene.Release();
    painter->Release();
    return true;
}

}  // namespace

bool MeasureOrders(const Settings &s, uint32_t count, VtkPeer &vtk) {
    const BarColumns bars = GridScene(count);
    // The VTK viewer's frames go with the order the view is drawn in by default, as listed.
    const bool withVtk = vtk.Connected() && vtk.Scene(count, true);
    std::vector<double> sortMs, unused;
    for (const OrderCase &c : kOrders) {
        const bool farToNear = c.order == TDrawingOrder::FarToNear;
        if (!TimeOrder(s, c, bars, withVtk && c.order == TDrawingOrder::AsListed ? &vtk : nullptr,
                       farToNear ? sortMs : unused))
            return false;
    }
    Record("order", "the far-to-near sort alone", "grid", count, "ms", sortMs);
    return true;
}

}  // namespace bench
