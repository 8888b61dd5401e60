/*
 * Follows one large scene from import through its first frame, a few turning frames and two picks,
 * and reads the process's memory between the stages. The memory figures are mostly differences of
 * those readings divided by the bar count, so the order of the stages is part of the measurement:
 * a step moved across a reading is charged to another figure. A small scene is drawn and dropped
 * beforehand to keep one-time costs out of the first reading.
 */
#include "bench/measurements.h"

#include <psapi.h>

#include <cmath>

#include "bench/bare_drawing.h"
#include "painters/default_painter.h"
#include "scene/extended_cubrix.h"
#include "scene/list_cache.h"
#include "tests/harness/matrix.h"
#include "view/scene_frame.h"
#include "view/screen_copy_fence.h"

namespace bench {

namespace {

// What the process holds in memory as the system sees it (under Wine the Linux resident set, the driver's own
// memory included), now and at its highest.
struct Resident {
    // Bytes, held as double so that a later difference may fall below zero without wrapping; both
    // stay 0 when the query fails.
    double now = 0, peak = 0;
};
Resident ResidentBytes() {
    PROCESS_MEMORY_COUNTERS c = {};
    c.cb = sizeof c;
    Resident r;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) {
        r.now = static_cast<double>(c.WorkingSetSize);
        r.peak = static_cast<double>(c.PeakWorkingSetSize);
    }
    return r;
}

}  // namespace

void MeasureScale(const Settings &s, uint32_t count, bool mesh) {
    TestWindow window(kWidth, kHeight, 200, 150);
    Environment env;
    if (FAILED(env.Create(window.handle(), mesh))) {
        NoteMissing("scale: no device");
        return;
    }
    const char *sceneName = mesh ? "mesh, opaque" : "grid";
    const RECT client = {0, 0, kWidth, kHeight};
    const D3DMATRIX axes = harness::Identity();
    // The driver's own start (its threads, shaders, the target's copies) paid before anything is counted.
    {
        TExtendedCubrix &warm = *CreateCubrix();
        warm.ImportData(GridScene(8).Matrix());
        TBarListCache lists;
        TBarDrawing how = BarDrawingFor(nullptr, true);
        how.depth = mesh;
        DrawSceneFrame(window.handle(), client, env.device, env.primary, env.back, &warm, axes, how, nullptr, &lists);
        lists.Forget();
        warm.Release();
    }
    // The cube root of count, rounded up. The 1e-9 absorbs rounding in the root: 1000 gives 10
    // even if cbrt lands a hair above it, while 1001 gives 11.
    const uint32_t side = static_cast<uint32_t>(std::ceil(std::cbrt(static_cast<double>(count)) - 1e-9));
    BarColumns bars = mesh ? MeshScene(side, side, side) : GridScene(count);
    const Resident start = ResidentBytes();
    const double committedStart = CommittedPrivateBytes();
    TExtendedCubrix &scene = *CreateCubrix();
    const double import = TimeMs(1, [&] { scene.ImportData(bars.Matrix()); })[0];
    // Taken from the scene, since the mesh's rounded side can make a number of bars other than
    // count.
    const uint32_t n = scene.count;
    // The host's matrix is the host's: given back before the view's memory is counted.
    bars = BarColumns();
    const Resident imported = ResidentBytes();
    const double committedImported = CommittedPrivateBytes();
    IBarPainter *painter = CreateDefaultPainter();
    scene.SetPainter(painter);
    TBarListCache cache;
    TScreenCopyFence fence;
    fence.Make(env.ddraw);
    float angle = 0.3f;
    // One frame at the current angle. The wait on the fence is inside, so the time covers the copy
    // to the screen and not merely the calls that ask for it.
    auto frame = [&] {
        D3DMATRIX world = TurningWorld(angle);
        env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        TBarDrawing how = BarDrawingFor(painter, true);
        how.depth = mesh;
        DrawSceneFrame(window.handle(), client, env.device, env.primary, env.back, &scene, axes, how, nullptr, &cache);
        fence.Wait();
    };
    // Timed apart from the frames below because the cache is still empty here; those find it
    // already used.
    const double first = TimeMs(1, frame)[0];
    std::vector<double> turning;
    for (int r = 0; r < (s.smoke ? 2 : 5); ++r) {
        angle += 0.35f;
        turning.push_back(TimeMs(1, frame)[0]);
    }
    // Read before the picks, so what they take shows only in the reading after them.
    const Resident drawn = ResidentBytes();
    const double committedDrawn = CommittedPrivateBytes();
    std::vector<double> pick;
    for (int r = 0; r < 2; ++r) {
        EX_PICKINFO *info = nullptr;
        pick.push_back(TimeMs(1, [&] { scene.Pick(env.device, &info, kWidth / 2.0f, kHeight / 2.0f); })[0]);
        delete info;
    }
    const Resident end = ResidentBytes();
    Record("scale", "import", sceneName, n, "ms", {import});
    Record("scale", "first frame", sceneName, n, "ms", {first});
    Record("scale", "frame while turning", sceneName, n, "ms", turning);
    Record("scale", "pick at the centre", sceneName, n, "ms", pick);
    Record("scale", "faces drawn in the last frame", sceneName, n, "faces", {static_cast<double>(cache.LastFaces())});
    Record("scale", "bar records, resident bytes per bar", sceneName, n, "bytes", {(imported.now - start.now) / n});
    Record("scale", "kept geometry, resident bytes per bar", sceneName, n, "bytes", {(drawn.now - imported.now) / n});
    Record("scale", "kept geometry, committed bytes per bar", sceneName, n, "bytes",
           {(committedDrawn - committedImported) / n});
    Record("scale", "kept geometry, held beside the device's buffers, bytes per bar", sceneName, n, "bytes",
           {static_cast<double>(cache.HeldBytes()) / n});
    Record("scale", "bar records, committed bytes per bar", sceneName, n, "bytes",
           {(committedImported - committedStart) / n});
    // The system's peak is the highest since the process began and never falls, so the peak read
    // after the picks is at least the one read before.
    Record("scale", "peak above the bar records through the frames, resident bytes per bar", sceneName, n,
           "bytes", {(drawn.peak - imported.now) / n});
    Record("scale", "peak above the bar records with the pick, resident bytes per bar", sceneName, n, "bytes",
           {(end.peak - imported.now) / n});
    // The lists go before the scene they were made from, and the painter after the scene that uses
    // it.
    cache.Forget();
    fence.Release();
    scene.Release();
    painter->Release();
}

}  // namespace bench
