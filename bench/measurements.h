// The benchmark's measurements, one file each; every figure goes out through Record.
#pragma once
#include <cstdint>

#include "bench/bench_support.h"
#include "bench/vtk_peer.h"
#include "tests/harness/bar_scenes.h"

class TView;

namespace bench {

// What WaitForVerticalBlank does here: how long one call blocks.
void MeasureVerticalBlank(Device &env);
// The view's frame in either mode against the same device calls in a bare loop and the device's limit.
void MeasureFrames(Device &env, const Settings &s, const char *sceneName, BarColumns &bars);
// The turning grid: the efficient mode against static vertex buffers and the VTK viewer, and the two modes'
// pictures side by side.
void MeasureTurning(Device &env, const Settings &s, uint32_t count, VtkPeer &vtk);
// Each drawing order's frame in both modes while the view turns, on the built-in painter's grid, beside the
// VTK viewer's plain and depth-peeled transparency; the far-to-near sort's own time per frame. False when a
// device could not be made.
bool MeasureOrders(const Settings &s, uint32_t count, VtkPeer &vtk);
// A pick at the centre against ProcessVertices alone and against making its buffers.
void MeasurePick(Device &env, const Settings &s, const char *sceneName, BarColumns &bars);
// ImportData against a plain copy of the matrix and one allocation per bar; the memory it commits per bar.
void MeasureImport(const Settings &s, const char *sceneName, BarColumns &bars);

// At one large count, in a process of its own: import, the efficient mode's first frame, frames while the
// view turns, a pick, and the memory the bar records and the kept geometry take (a tensor mesh in the
// opaque order with mesh, else the grid as listed).
void MeasureScale(const Settings &s, uint32_t count, bool mesh);

// Who paints the loop's bars: the timing painter as a plug-in that answers no interface, the same painter
// answering IID_IPureBarPainter, or the built-in painter.
enum class LoopPainter { Plugin, PurePlugin, BuiltIn };
// The real render loop of a shown main form: frames per second and CPU, moving or idle.
void MeasureLoop(TView &form, const Settings &s, uint32_t bars, bool efficient, bool moving,
                 LoopPainter kind = LoopPainter::Plugin);

// From LoadLibraryA to the first picture on the screen, in child processes.
void MeasureStartup(const Settings &s);
// In the child: one start-up measurement, written to the standard output.
int StartupChild();

}  // namespace bench
