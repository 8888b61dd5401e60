// In the efficient drawing mode a frame whose inputs are those of the last one drawn is skipped, so a view
// where nothing moves costs little. A painter that is not known to be pure may change the picture by itself:
// its view is redrawn now and then, every kIdleRedrawMs and no more often than that such frames take at most
// a quarter of the time. Under Wine each frame keeps the driver's command thread spinning for
// about 27 ms after it, so a view drawn at the display's rate would keep more than a core busy.
#pragma once
#include <windows.h>
#include <d3d.h>

#include <atomic>
#include <cstdint>

constexpr DWORD kIdleRedrawMs = 250;

// Everything a frame's picture follows, but what a painter decides by itself.
struct TFrameInputs {
    POINT origin;
    int width, height;
    D3DMATRIX world, coordSystem, projection;
    IDirect3DDevice7 *device;
    IDirectDrawSurface7 *back;
    uint32_t sceneRevision;
};

// The last frame drawn, one per form.
class TIdleFrames {
public:
    // True when this frame must be drawn: its inputs changed, the window wants painting, the next frame was
    // asked for, or (periodic) the last drawn frame began kIdleRedrawMs ago and four times its duration.
    // Remembers the inputs when it answers true.
    bool Wanted(const TFrameInputs &now, bool windowWantsPainting, bool periodic);
    // How long the frame that Wanted last let through took, in milliseconds.
    void FrameTook(DWORD ms) { lastDuration_ = ms; }
    DWORD LastFrameMs() const { return lastDuration_; }
    // Makes the next frame be drawn whatever its inputs (a new scene, a new mode, a frame that failed).
    void WantNext() { force_ = true; }

private:
    TFrameInputs last_{};
    DWORD lastDrawn_ = 0;
    DWORD lastDuration_ = 0;
    // Also set from outside a frame by whoever hands over something new.
    std::atomic<bool> force_{true};
};
