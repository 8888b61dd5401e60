#include "view/idle_frames.h"

#include <atomic>
#include <cstring>

#include "scene/extended_cubrix.h"
#include "view/main_form.h"

namespace {
// Everything a frame's picture follows, but what a painter decides by itself.
struct FrameInputs {
    POINT origin;
    int width, height;
    D3DMATRIX world, coordSystem;
    IDirect3DDevice7 *device;
    IDirectDrawSurface7 *back;
    IBarPainter *painter;
    EX_BARINFO **bars;
    uint32_t count;
    int32_t selected, clipping;
    float clipBox[6];
};

FrameInputs gLast;
DWORD gLastDrawn = 0;
std::atomic<bool> gForce{true};

FrameInputs Inputs(TMainForm *form) {
    FrameInputs in;
    std::memset(&in, 0, sizeof in);  // the padding too, so that memcmp compares values only
    in.origin = POINT{0, 0};
    ClientToScreen(form->Handle(), &in.origin);
    in.width = form->ClientWidth();
    in.height = form->ClientHeight();
    in.world = form->WorldMatrix;
    in.coordSystem = form->CoordSystemMatrix;
    in.device = form->Device;
    in.back = form->BackSurface;
    if (const auto *scene = static_cast<const TExtendedCubrix *>(form->SceneBuilder)) {
        in.painter = scene->painter;
        in.bars = scene->bars;
        in.count = scene->count;
        in.selected = scene->selected;
        in.clipping = scene->clipping;
        std::memcpy(in.clipBox, scene->clipBox, sizeof in.clipBox);
    }
    return in;
}
}  // namespace

void WantNextFrame() { gForce = true; }

bool FrameWanted(TMainForm *form) {
    const FrameInputs now = Inputs(form);
    const DWORD tick = GetTickCount();
    const bool wanted = gForce.exchange(false) || std::memcmp(&now, &gLast, sizeof now) != 0 ||
                        GetUpdateRect(form->Handle(), nullptr, FALSE) || tick - gLastDrawn >= kIdleRedrawMs;
    if (wanted) {
        gLast = now;
        gLastDrawn = tick;
    }
    return wanted;
}
