// The benchmark: what the view costs on the real device, against the same device calls in a bare loop and
// the device's own limit; picking, import, start-up, the render loop's rate and CPU. Writes JSON records
// that bench/report.py turns into the report. Each measurement is a file of its own (bench/measure_*.cpp).
//   cubrix_bench [--smoke] [--counts N,N,...] [--order-counts N,N,...] [--orders-only] [--out FILE]
//                [--vtk-port PORT]
//                                           (run from anywhere; finds ..\runnable\ beside its own folder)
//   cubrix_bench --scale N [--mesh] [--out FILE]  (one large count alone, in a process of its own)
//   cubrix_bench --startup-child            (one start-up measurement, run by the benchmark itself)
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/measurements.h"
#include "formlib/formlib.h"
#include "module/system_start.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "view/view.h"

using namespace bench;

namespace {

struct Options {
    Settings settings;
    std::string out;
    int vtkPort = 0;
    bool startupChild = false;
    // --scale N [--mesh]: that measurement alone.
    uint32_t scale = 0;
    bool mesh = false;
};

// False (with the usage said) on an argument it does not know.
bool ParseArguments(int argc, char **argv, Options &o) {
    Settings &s = o.settings;
    std::vector<uint32_t> counts, orderCounts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--startup-child") {
            o.startupChild = true;
            return true;
        }
        if (arg == "--smoke") s.smoke = true;
        else if (arg == "--scale" && i + 1 < argc) o.scale = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--mesh") o.mesh = true;
        else if (arg == "--out" && i + 1 < argc) o.out = argv[++i];
        // The port bench/vtk_frames.py listens on: its frames join the turning grid's columns.
        else if (arg == "--vtk-port" && i + 1 < argc) o.vtkPort = std::atoi(argv[++i]);
        // Fewer (or other) bar counts for the frames, turning, picking, import and the idle loop.
        else if (arg == "--counts" && i + 1 < argc) {
            if (!ParseCounts(argv[++i], counts)) {
                std::fprintf(stderr, "cubrix_bench: --counts takes bar counts from 1 up, separated by commas\n");
                return false;
            }
        }
        // The drawing orders' bar counts, and a run of that measurement alone.
        else if (arg == "--order-counts" && i + 1 < argc) {
            if (!ParseCounts(argv[++i], orderCounts)) {
                std::fprintf(stderr, "cubrix_bench: --order-counts takes bar counts from 1 up, separated by commas\n");
                return false;
            }
        } else if (arg == "--orders-only") s.ordersOnly = true;
        else {
            std::fprintf(stderr, "usage: cubrix_bench [--smoke] [--counts N,N,...] [--order-counts N,N,...] "
                                 "[--orders-only] [--out FILE] [--vtk-port PORT] | --scale N [--mesh]\n");
            return false;
        }
    }
    if (counts.empty()) counts = s.smoke ? std::vector<uint32_t>{10, 100} : std::vector<uint32_t>{1000, 10000, 100000};
    s.counts = counts;
    if (orderCounts.empty())
        orderCounts = s.smoke ? std::vector<uint32_t>{10, 100} : std::vector<uint32_t>{10000, 100000, 1000000};
    s.orderCounts = orderCounts;
    // The idle cost is asked for at the larger counts, where a frame is dear; the smoke run keeps the path.
    for (uint32_t n : counts)
        if (s.smoke || n >= 10000) s.idleCounts.push_back(n);
    if (s.smoke) s.idleCounts.resize(1);
    return true;
}

// What is drawn on one device, the turning grid beside the VTK viewer included; false when there is none.
bool MeasureOnOneDevice(const Settings &s, VtkPeer &vtk) {
    Device env;
    if (!env.Create()) return false;
    D3DMATRIX world = TurnedWorld();
    env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    MeasureVerticalBlank(env);
    BarColumns empty;
    MeasureFrames(env, s, "empty", empty);
    for (uint32_t n : s.counts) {
        BarColumns grid = GridScene(n), random = RandomScene(n);
        MeasureFrames(env, s, "grid", grid);
        MeasureFrames(env, s, "random", random);
        MeasurePick(env, s, "grid", grid);
        MeasureImport(s, "grid", grid);
    }
    for (uint32_t n : s.counts) MeasureTurning(env, s, n, vtk);
    return true;
}

// Everything drawn on the benchmark's own devices; false when there is none.
bool MeasureOnTheDevice(const Settings &s, int vtkPort) {
    VtkPeer vtk;
    vtk.Connect(vtkPort);
    if (!s.ordersOnly && !MeasureOnOneDevice(s, vtk)) return false;
    // Each order on a device of its own, made once the one above is gone.
    for (uint32_t n : s.orderCounts)
        if (!MeasureOrders(s, n, vtk)) return false;
    return true;
}

// The render loop of a shown main form, in either mode, moving and idle.
void MeasureTheLoop(const Settings &s) {
    TView *form = MakeMainForm();
    form->Show();
    for (uint32_t bars : s.smoke ? std::vector<uint32_t>{7} : std::vector<uint32_t>{7, 1000, 10000})
        for (bool moving : {true, false})
            for (bool efficient : {false, true})
                if (moving || bars <= 1000) MeasureLoop(*form, s, bars, efficient, moving);
    // What a view costs while nothing moves in the efficient mode, with each kind of painter.
    for (uint32_t bars : s.idleCounts)
        for (LoopPainter kind : {LoopPainter::Plugin, LoopPainter::PurePlugin, LoopPainter::BuiltIn})
            MeasureLoop(*form, s, bars, true, false, kind);
    form->SetDrawingMode(false);
    form->Hide();
    // Ended here, so that no OpenGL context or render thread of it is left when the process exits.
    formlib::Free(form);
}

}  // namespace

int main(int argc, char **argv) {
    Options o;
    if (!ParseArguments(argc, argv, o)) return 1;
    if (o.startupChild) return StartupChild();
    if (!OpenRecords(o.out)) {
        std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
        return 1;
    }
    StartSystemIn(RunnableFolder());
    if (!DirectDrawBound() || !D3DXBound()) {
        std::fprintf(stderr, "cubrix_bench: DirectDraw or %sd3dx.dll missing\n", WorkingDirectory.c_str());
        return 2;
    }
    if (o.scale != 0) {
        MeasureScale(o.settings, o.scale, o.mesh);
        CloseRecords();
        ExitProcess(Missing() == 0 ? 0 : 1);
    }
    if (!MeasureOnTheDevice(o.settings, o.vtkPort)) {
        std::fprintf(stderr, "cubrix_bench: no device\n");
        return 2;
    }
    if (!o.settings.ordersOnly) {
        MeasureTheLoop(o.settings);
        MeasureStartup(o.settings);
    }
    CloseRecords();
    ExitProcess(Missing() == 0 ? 0 : 1);
}
