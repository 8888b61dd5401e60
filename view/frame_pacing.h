// Paces the render loop in the efficient drawing mode: at most one frame per refresh of the display.
#pragma once
#include <windows.h>

class TFramePacer {
public:
    TFramePacer();
    ~TFramePacer();
    TFramePacer(const TFramePacer &) = delete;
    TFramePacer &operator=(const TFramePacer &) = delete;

    // Sleeps until one refresh period after the previous frame's slot; a late frame starts a new schedule
    // instead of being caught up.
    void WaitForNextFrame();

private:
    LONGLONG frequency_ = 0;
    LONGLONG period_ = 0;
    LONGLONG next_ = 0;
    bool finerTimer_ = false;
};
