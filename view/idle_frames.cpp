#include "view/idle_frames.h"

#include <cstring>

bool TIdleFrames::Wanted(const TFrameInputs &now, bool windowWantsPainting, bool periodic) {
    const DWORD tick = GetTickCount();
    // From one start to the next: the frame itself then takes at most a quarter of the time.
    const DWORD period = lastDuration_ > kIdleRedrawMs / 4 ? 4 * lastDuration_ : kIdleRedrawMs;
    const bool wanted = force_.exchange(false) || std::memcmp(&now, &last_, sizeof now) != 0 || windowWantsPainting ||
                        (periodic && tick - lastDrawn_ >= period);
    if (wanted) {
        last_ = now;
        lastDrawn_ = tick;
    }
    return wanted;
}
