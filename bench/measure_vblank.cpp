/*
 * Times ten waits for the vertical blank to begin and records them in milliseconds.
 */
#include "bench/measurements.h"

namespace bench {

void MeasureVerticalBlank(Device &env) {
    std::vector<double> waits = TimeMs(10, [&] { env.ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr); });
    Record("vblank", "WaitForVerticalBlank", "-", 0, "ms", waits);
}

}  // namespace bench
