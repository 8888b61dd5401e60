#include "bench/measurements.h"

#include <cstdio>
#include <string>

#include "painters/default_painter.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/counting_painter.h"
#include "tests/harness/view_support.h"
#include "view/view.h"

using harness::GreyPainter;
using harness::PureGreyPainter;

namespace bench {

// Pumps until the efficient mode has drawn a frame of what it was given: the frame's duration is noted at its
// end, so a mark put there beforehand goes with the first frame drawn after it. False after timeoutS.
bool WaitForEfficientFrame(TView &form, double timeoutS) {
    form.ForgetLastFrameTime();
    for (const double end = Now() + timeoutS; Now() < end;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        if (form.LastFrameMs() != TView::kNoFrameTime) return true;
    }
    return false;
}

// moving: the scene turns between frames, as while the user drags; else nothing changes (idle). Frames are
// counted by the plug-in painter's calls; a pure painter is called only when its lists are made, so with it
// only the CPU is measured.
void MeasureLoop(TView &form, const Settings &s, uint32_t bars, bool efficient, bool moving,
                 LoopPainter kind) {
    BarColumns scene = GridScene(bars);
    GreyPainter timing;
    PureGreyPainter pureTiming;
    IBarPainter *builtIn = kind == LoopPainter::BuiltIn ? CreateDefaultPainter() : nullptr;
    IBarPainter *painter = kind == LoopPainter::Plugin ? &timing : kind == LoopPainter::PurePlugin
                                                                       ? static_cast<IBarPainter *>(&pureTiming)
                                                                       : builtIn;
    if (!painter) {
        NoteMissing("loop: no built-in painter");
        return;
    }
    form.SetDrawingMode(efficient);
    form.Scene()->ImportData(scene.Matrix());
    IBarPainter *before = form.Scene()->painter;
    form.UseScenePainter(painter);
    const double seconds = s.smoke ? 0.5 : bars >= 10000 ? 4.0 : 3.0;
    const int reps = s.smoke ? 1 : 2;
    std::vector<double> fps, cores;
    float angle = 0;
    // Settle: the loop is running with this scene before the count starts; in the efficient mode its first
    // frame (with a pure painter's lists made) is over and the driver's work after it too.
    if (efficient && !WaitForEfficientFrame(form, 120)) std::fprintf(stderr, "loop: no frame of %u bars\n", bars);
    for (double end = Now() + (efficient && !moving ? 0.5 : 0.3); Now() < end;)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT), Pump();
    // While nothing moves the loop here waits for messages only, so that its own waking counts for little.
    const DWORD waitMs = moving ? 5 : 50;
    for (int r = 0; r < reps; ++r) {
        const unsigned long paints0 = timing.paints;
        const double t0 = Now(), c0 = CpuSeconds();
        while (Now() - t0 < seconds) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
            if (moving) Turn(form, angle += 0.002f);
            Pump();
        }
        const double wall = Now() - t0;
        // A loop that drew nothing gives no figure.
        if (timing.paints != paints0) fps.push_back(static_cast<double>(timing.paints - paints0) / bars / wall);
        cores.push_back((CpuSeconds() - c0) / wall);
    }
    std::string mode = std::string(efficient ? "efficient mode" : "default mode") + (moving ? ", moving" : ", idle");
    if (kind == LoopPainter::PurePlugin) mode += ", pure plug-in";
    if (kind == LoopPainter::BuiltIn) mode += ", built-in painter";
    if (kind == LoopPainter::Plugin) Record("loop fps", mode.c_str(), "grid", bars, "frames/s", fps);
    Record("loop cpu", mode.c_str(), "grid", bars, "cores", cores);
    Turn(form, 0);
    form.UseScenePainter(before);
    // An empty scene until the next one: the frames in between cost nothing (a default-mode frame of 100,000
    // bars takes seconds).
    BarColumns none;
    form.Scene()->ImportData(none.Matrix());
    if (efficient) WaitForEfficientFrame(form, 120);
    if (builtIn) builtIn->Release();
}

}  // namespace bench
