#include "view/frame_pacing.h"

#include <mmsystem.h>

namespace {
// Frames per second to pace to: the display's refresh rate, 60 when the display does not tell.
int DisplayRate() {
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return 60;
    // 0 and 1 mean "the hardware's default"; beyond 240 is not a rate worth drawing at.
    const int rate = static_cast<int>(mode.dmDisplayFrequency);
    return rate > 1 && rate <= 240 ? rate : 60;
}
}  // namespace

TFramePacer::TFramePacer() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency_ = f.QuadPart;
    period_ = frequency_ / DisplayRate();
}

TFramePacer::~TFramePacer() {
    if (finerTimer_) timeEndPeriod(1);
}

void TFramePacer::WaitForNextFrame() {
    // Windows sleeps in steps of about 16 ms unless asked for finer ones: that alone would halve the rate.
    if (!finerTimer_) finerTimer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    next_ = next_ == 0 ? now.QuadPart + period_ : next_ + period_;
    if (next_ <= now.QuadPart) {
        next_ = now.QuadPart;
        return;
    }
    const LONGLONG remaining = next_ - now.QuadPart;
    Sleep(static_cast<DWORD>((remaining * 1000 + frequency_ - 1) / frequency_));
}
