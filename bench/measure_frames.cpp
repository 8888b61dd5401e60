/*
 * Times whole frames of one scene drawn by the view's code in both modes, by the bare loop and by
 * the batched list. The variants take turns within each repetition, so a slow spell of the machine
 * tends to touch them alike and the ratios compare neighbouring frames. MeasureFrames gathers the
 * times and RecordFrames writes them with their ratios.
 */
#include "bench/measurements.h"

#include "bench/bare_drawing.h"
#include "painters/default_painter.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/counting_painter.h"
#include "view/drawing_mode.h"
#include "view/scene_frame.h"
#include "view/screen_copy_fence.h"

using harness::GreyPainter;

namespace bench {

namespace {

// The frames' figures, and their ratios from the same repetition.
struct FrameTimes {
    // These refer to the caller's vectors, which must outlive the struct. They share one type, so
    // the braced list in MeasureFrames must keep this order: a swap would compile and mislabel the
    // figures.
    const std::vector<double> &fans, &lists, &fansWaited, &bare, &lim, &fansDefault, &listsDefault;
};
void RecordFrames(const char *sceneName, uint32_t n, int reps, const FrameTimes &t) {
    Record("frame", "default mode", sceneName, n, "ms", t.fans);
    Record("frame", "efficient mode", sceneName, n, "ms", t.lists);
    Record("frame", "default mode, copy waited for", sceneName, n, "ms", t.fansWaited);
    Record("frame", "bare loop", sceneName, n, "ms", t.bare);
    Record("frame", "device limit", sceneName, n, "ms", t.lim);
    Record("frame", "default mode, default painter", sceneName, n, "ms", t.fansDefault);
    Record("frame", "efficient, default painter", sceneName, n, "ms", t.listsDefault);
    std::vector<double> ratioBare, ratioLimit, gain, gainDefault;
    for (int r = 0; r < reps; ++r) {
        // Divided repetition by repetition, not median by median: 6 ms against 4 ms gives 1.5.
        // Each vector must hold at least reps samples.
        ratioBare.push_back(t.fans[r] / t.bare[r]);
        ratioLimit.push_back(t.bare[r] / t.lim[r]);
        gain.push_back(t.fans[r] / t.lists[r]);
        gainDefault.push_back(t.fansDefault[r] / t.listsDefault[r]);
    }
    Record("ratio", "frame/bare", sceneName, n, "x", ratioBare);
    Record("ratio", "bare/limit", sceneName, n, "x", ratioLimit);
    Record("ratio", "default/efficient", sceneName, n, "x", gain);
    Record("ratio", "default/efficient, default painter", sceneName, n, "x", gainDefault);
}

}  // namespace

void MeasureFrames(Device &env, const Settings &s, const char *sceneName, BarColumns &bars) {
    TExtendedCubrix &scene = *CreateCubrix();
    scene.ImportData(bars.Matrix());
    const uint32_t n = scene.count;
    GreyPainter timing;
    IBarPainter *builtIn = CreateDefaultPainter();
    const RECT client = {0, 0, kWidth, kHeight};
    const D3DMATRIX axes = harness::Identity();
    D3DMATERIAL7 grey = GreyPainter::Grey();
    // Must follow ImportData, because the list copies the bars' vertices when it is made.
    LimitList limit(scene);
    // An empty scene has a count of 0 and so gets 40 repetitions, or 2 in a smoke run.
    const int reps = s.Reps(n);
    TBarListCache cache;
    auto frame = [&](bool lists) {
        DrawSceneFrame(env.window, client, env.device, env.primary, env.back, &scene, axes,
                       BarDrawingFor(scene.painter, lists), nullptr, &cache);
    };
    // The view's frame ends with a wait until the driver has copied it to the screen (under Wine).
    TScreenCopyFence fence;
    fence.Make(env.ddraw);
    // Warm-up: the first frame of a size pays for the driver's buffers.
    scene.SetPainter(&timing);
    frame(false);
    frame(true);
    // Side by side in the same run: each repetition draws every variant once.
    std::vector<double> fans, lists, fansDefault, listsDefault, bare, lim, fansWaited;
    for (int r = 0; r < reps; ++r) {
        // Set again in each repetition, since the previous one ended with the built-in painter.
        scene.SetPainter(&timing);
        fans.push_back(TimeMs(1, [&] { frame(false); })[0]);
        lists.push_back(TimeMs(1, [&] { frame(true); })[0]);
        // The wait is inside the timed part, so this figure covers the copy to the screen as well
        // as the calls.
        fansWaited.push_back(TimeMs(1, [&] {
            frame(false);
            fence.Wait();
        })[0]);
        bare.push_back(TimeMs(1, [&] { Frame(env, [&] { BareBars(env, scene, grey); }); })[0]);
        lim.push_back(TimeMs(1, [&] { Frame(env, [&] { limit.Draw(env, grey); }); })[0]);
        scene.SetPainter(builtIn);
        fansDefault.push_back(TimeMs(1, [&] { frame(false); })[0]);
        listsDefault.push_back(TimeMs(1, [&] { frame(true); })[0]);
        Pump();
    }
    RecordFrames(sceneName, n, reps, {fans, lists, fansWaited, bare, lim, fansDefault, listsDefault});
    fence.Release();
    // The scene still has the built-in painter set, so it is released before the painter.
    scene.Release();
    builtIn->Release();
}

}  // namespace bench
