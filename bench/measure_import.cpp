/*
 * Times the import of a bar matrix against two yardsticks, a plain copy of the same columns and
 * one allocation per bar, and derives the memory each bar takes.
 */
#include "bench/measurements.h"

#include <algorithm>
#include <cstring>

#include "scene/extended_cubrix.h"

namespace bench {

void MeasureImport(const Settings &s, const char *sceneName, BarColumns &bars) {
    TExtendedCubrix &scene = *CreateCubrix();
    const uint32_t n = bars.Rows();
    // A smoke run's 2 repetitions become 3 here.
    const int reps = std::max(3, s.Reps(n));
    BarColumns none;
    std::vector<double> import, copy, perBar, allocations;
    std::vector<double> target(7 * static_cast<size_t>(n));
    std::vector<EX_BARINFO *> made(n);
    for (int r = 0; r < reps; ++r) {
        // Emptied first, so that the import and the memory reading start without the previous
        // repetition's bars.
        scene.ImportData(none.Matrix());
        const double before = CommittedPrivateBytes();
        import.push_back(TimeMs(1, [&] { scene.ImportData(bars.Matrix()); })[0]);
        perBar.push_back((CommittedPrivateBytes() - before) / n);
        copy.push_back(TimeMs(1, [&] {
            // Columns lie one after another in target: with 1000 bars, column 2 starts at element
            // 2000 and takes 8000 bytes.
            for (int c = 0; c < 7; ++c) std::memcpy(&target[c * static_cast<size_t>(n)], bars.Column(c).data(), 8 * n);
        })[0]);
        // What the import cannot avoid: one allocation per bar, made as the import makes it.
        scene.ImportData(none.Matrix());
        allocations.push_back(TimeMs(1, [&] {
            for (uint32_t i = 0; i < n; ++i) made[i] = static_cast<EX_BARINFO *>(::operator new(sizeof(EX_BARINFO)));
        })[0]);
        // Freed outside the timed part, so the figure holds allocation alone.
        for (EX_BARINFO *p : made) ::operator delete(p);
    }
    Record("import", "ImportData", sceneName, n, "ms", import);
    Record("import", "plain copy of the matrix", sceneName, n, "ms", copy);
    Record("import", "one allocation per bar alone", sceneName, n, "ms", allocations);
    Record("memory", "committed bytes per bar", sceneName, n, "bytes", perBar);
    scene.Release();
}

}  // namespace bench
