#include "view/idle_frames.h"

#include <cstring>

#include "view/main_form.h"

TFrameInputs FrameInputsOf(TMainForm &form) {
    TFrameInputs in;
    std::memset(&in, 0, sizeof in);  // the padding too, so that memcmp compares values only
    in.origin = POINT{0, 0};
    ClientToScreen(form.Handle(), &in.origin);
    in.width = form.ClientWidth();
    in.height = form.ClientHeight();
    in.world = form.Camera().World();
    in.coordSystem = form.Camera().CoordSystem();
    in.device = form.D3D.Device;
    in.back = form.D3D.BackSurface;
    if (form.SceneBuilder) in.sceneRevision = form.SceneBuilder->Revision();
    return in;
}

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
