/*
 * Draws a grid of bars in several ways while it turns and compares their times and their pictures.
 * TurningGrid owns the scenes, painters, buffers and list caches, and Columns wraps each way of
 * drawing in a callable that refers back to it, so the grid has to outlive the columns.
 * TimeColumns fills in the times, RecordRatios pairs them by the columns' positions, and
 * CompareModes then reads the back surface in both modes. They share one device and the grid's
 * angle, which is set along with the world transform before drawing.
 */
#include "bench/measurements.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "bench/static_bars.h"
#include "painters/default_painter.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/counting_painter.h"
#include "view/drawing_mode.h"
#include "view/scene_frame.h"
#include "view/screen_copy_fence.h"

using harness::GreyPainter;
using harness::PureGreyPainter;

namespace bench {

namespace {

// The grid's scenes: values that differ under the plug-in, the pure plug-in and the built-in painter, and all
// equal under the built-in one (merged); the bare program's buffers of the built-in scene.
struct TurningGrid {
    // The initialisers run in the order the members are declared, not as listed here: the painters
    // and the data have to be declared above the scenes that take them, and builtIn above the
    // static buffers and boxes built from it.
    TurningGrid(Device &device, uint32_t count)
        : env(device), differ(GridScene(count)), equal(GridScene(count, true)), painter(CreateDefaultPainter()),
          plugin(Imported(differ, &timing)), pure(Imported(differ, &pureTiming)), builtIn(Imported(differ, painter)),
          merged(Imported(equal, painter)), plain(env, builtIn, nullptr), coloured(env, builtIn, painter),
          boxes(builtIn.bars, builtIn.bars + builtIn.count) {
        fence.Make(env.ddraw);
    }
    // Runs before any member is destroyed, so the scenes are released while the painters they were
    // given still exist.
    ~TurningGrid() {
        fence.Release();
        plugin.Release();
        pure.Release();
        builtIn.Release();
        merged.Release();
        painter->Release();
    }
    static TExtendedCubrix &Imported(const BarColumns &bars, IBarPainter *painter) {
        TExtendedCubrix &scene = *CreateCubrix();
        scene.ImportData(bars.Matrix());
        scene.SetPainter(painter);
        return scene;
    }
    // A frame of the view of scene; each scene keeps its own lists, as the view keeps its one scene's: a turn
    // changes nothing they hold.
    std::function<void()> View(TExtendedCubrix &scene, bool lists) {
        caches.emplace_back(new TBarListCache);
        // The cache lives on the heap, so this pointer stays good when caches grows and moves its
        // entries.
        TBarListCache *cache = caches.back().get();
        const TBarDrawing how = BarDrawingFor(scene.painter, lists);
        return [this, &scene, how, cache] {
            DrawSceneFrame(env.window, client, env.device, env.primary, env.back, &scene, axes, how, nullptr, cache);
        };
    }

    Device &env;
    BarColumns differ, equal;
    GreyPainter timing;
    PureGreyPainter pureTiming;
    IBarPainter *painter;
    TExtendedCubrix &plugin, &pure, &builtIn, &merged;
    StaticBars plain, coloured;
    // A copy of the pointers in the order the static buffers were filled; DrawFacing walks both in
    // step and would test the wrong box if the orders parted.
    const std::vector<EX_BARINFO *> boxes;
    TScreenCopyFence fence;
    const RECT client = {0, 0, kWidth, kHeight};
    const D3DMATRIX axes = harness::Identity();
    D3DMATERIAL7 grey = GreyPainter::Grey();
    float angle = 0;
    std::vector<std::unique_ptr<TBarListCache>> caches;
};

struct Column {
    const char *name;
    std::function<void()> draw;  // empty: the VTK viewer's frame
    std::vector<double> ms;
};

// RecordRatios picks columns by index, 0 to 3 and 6, and takes the last as the VTK viewer's, so a
// column inserted or moved here needs the indices changed there.
std::vector<Column> Columns(TurningGrid &g) {
    Device &env = g.env;
    return {
        {"efficient, plug-in painter", g.View(g.plugin, true), {}},
        {"efficient, built-in painter, values differ", g.View(g.builtIn, true), {}},
        {"efficient, built-in, equal bars merged", g.View(g.merged, true), {}},
        {"bare: big draws from static vertex buffers", [&] { Frame(env, [&] { g.plain.Draw(g.grey); }); }, {}},
        {"bare: the same with colours per vertex", [&] { Frame(env, [&] { g.coloured.Draw(g.grey); }); }, {}},
        {"bare: the same + back faces dropped on the CPU",
         [&] { Frame(env, [&] { g.coloured.DrawFacing(g.grey, TurningWorld(g.angle), g.boxes); }); }, {}},
        {"efficient, plug-in painter that says its Paint is pure", g.View(g.pure, true), {}},
    };
}

// Every column in each repetition, the order turned by one each time, each frame timed from Clear until the
// copy is on the screen; the world turns between repetitions.
void TimeColumns(TurningGrid &g, const Settings &s, VtkPeer &vtk, std::vector<Column> &columns) {
    const uint32_t n = g.builtIn.count;
    // Fewer repetitions as the grid grows: 30 up to 1000 bars, 15 up to 10000, 7 beyond.
    const int reps = s.smoke ? 2 : n <= 1000 ? 30 : n <= 10000 ? 15 : 7;
    const float step = 0.35f;
    auto run = [&](Column &c) -> double {
        // The viewer reports its own frame time; the other columns get the world set first,
        // outside the timed part.
        if (!c.draw) return vtk.Frame(g.angle);
        D3DMATRIX world = TurningWorld(g.angle);
        g.env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        return TimeMs(1, [&] {
            c.draw();
            g.fence.Wait();
        })[0];
    };
    for (Column &c : columns) run(c);  // warm-up: buffers, caches and shaders made
    for (int r = 0; r < reps; ++r) {
        g.angle = step * static_cast<float>(r + 1);
        for (size_t k = 0; k < columns.size(); ++k) {
            // With 8 columns, repetition 0 starts at column 0 and repetition 1 at column 1, coming
            // round to column 0 last, so no column is always the first.
            Column &c = columns[(k + r) % columns.size()];
            const double ms = run(c);
            if (ms >= 0) c.ms.push_back(ms);
        }
        Pump();
    }
}

// Ratios from the same repetition.
void RecordRatios(const std::vector<Column> &columns, uint32_t n, bool withVtk) {
    auto ratio = [&](const char *name, const Column &a, const Column &b) {
        std::vector<double> out;
        // Pairs the r-th times of both and stops at the shorter; no times on one side give an
        // empty series.
        for (size_t r = 0; r < a.ms.size() && r < b.ms.size(); ++r) out.push_back(a.ms[r] / b.ms[r]);
        Record("turning ratio", name, "grid", n, "x", out);
    };
    ratio("efficient built-in / bare big draws", columns[1], columns[3]);
    ratio("plug-in / bare big draws", columns[0], columns[3]);
    ratio("equal bars merged / bare big draws", columns[2], columns[3]);
    ratio("pure plug-in / bare big draws", columns[6], columns[3]);
    // Without the viewer the last column is the pure plug-in one, so these two ratios must be
    // skipped.
    if (withVtk) ratio("pure plug-in / VTK", columns[6], columns.back());
    if (withVtk) ratio("efficient built-in / VTK", columns[1], columns.back());
}

// The pictures of the efficient and the default mode side by side, at a few angles of the turn.
void CompareModes(TurningGrid &g, const Settings &s) {
    struct Case {
        const char *name;
        TExtendedCubrix &scene;
        std::vector<double> largest, share;
    };
    std::vector<Case> cases = {{"plug-in painter", g.plugin, {}, {}},
                               {"plug-in painter that says its Paint is pure", g.pure, {}, {}},
                               {"built-in painter, values differ", g.builtIn, {}, {}},
                               {"built-in, equal bars merged", g.merged, {}, {}}};
    std::vector<double> bareLargest, bareShare;
    for (int a = 0; a < (s.smoke ? 1 : 3); ++a) {
        // The angles are 0.2, 1.1 and 2.0; a smoke run takes the first only.
        g.angle = 0.9f * static_cast<float>(a) + 0.2f;
        D3DMATRIX world = TurningWorld(g.angle);
        g.env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        std::vector<uint32_t> builtInDefault;
        for (Case &c : cases) {
            // Each call of View makes a fresh cache, so neither mode draws from lists kept by the
            // timing; the caches stay until the grid goes.
            g.View(c.scene, false)();
            // Has to be read now, as the next frame is drawn over the same back surface.
            const std::vector<uint32_t> before = ReadPicture(g.env.back);
            g.View(c.scene, true)();
            double largest, share;
            ComparePictures(before, ReadPicture(g.env.back), largest, share);
            // A negative result says that the pictures could not be compared, and is kept out of
            // the figures.
            if (largest >= 0) c.largest.push_back(largest), c.share.push_back(share);
            if (&c.scene == &g.builtIn) builtInDefault = before;
        }
        // The bare program's colours per vertex against the view's built-in picture: the same work drawn.
        Frame(g.env, [&] { g.coloured.Draw(g.grey); });
        double largest, share;
        ComparePictures(builtInDefault, ReadPicture(g.env.back), largest, share);
        if (largest >= 0) bareLargest.push_back(largest), bareShare.push_back(share);
    }
    const uint32_t n = g.builtIn.count;
    for (Case &c : cases) {
        Record("picture", (std::string(c.name) + ": largest channel difference").c_str(), "grid", n, "levels",
               c.largest);
        Record("picture", (std::string(c.name) + ": differing pixels").c_str(), "grid", n, "%", c.share);
    }
    Record("picture", "bare, colours per vertex: largest channel difference", "grid", n, "levels", bareLargest);
    Record("picture", "bare, colours per vertex: differing pixels", "grid", n, "%", bareShare);
}

}  // namespace

void MeasureTurning(Device &env, const Settings &s, uint32_t count, VtkPeer &vtk) {
    TurningGrid grid(env, count);
    const uint32_t n = grid.builtIn.count;
    std::vector<Column> columns = Columns(grid);
    const bool withVtk = vtk.Connected() && vtk.Scene(n);
    if (withVtk) columns.push_back({"VTK 9 merged actor, blending in draw order", nullptr, {}});
    if (!grid.plain.Made() || !grid.coloured.Made()) std::fprintf(stderr, "static vertex buffers not made\n");
    TimeColumns(grid, s, vtk, columns);
    for (Column &c : columns) Record("turning", c.name, "grid", n, "ms", c.ms);
    RecordRatios(columns, n, withVtk);
    CompareModes(grid, s);
    // The device is the caller's, so it goes back with TurnedWorld() set instead of the last angle
    // compared.
    D3DMATRIX world = TurnedWorld();
    env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
}

}  // namespace bench
