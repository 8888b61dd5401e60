// Under Wine the copy of a frame to the screen is carried out by the graphics driver's command thread after
// Blt has returned, and that thread's flush of the copy deadlocks in the X library against this thread's own
// painting of window frames (caption, menu bar, menus, dialogs over the view). Waiting at the end of each
// frame until the copy is done leaves nothing in flight whenever this thread paints.
#pragma once
#include <windows.h>
#include <ddraw.h>

class TScreenCopyFence {
public:
    // Makes the fence's 1x1 surface; makes nothing where it is not needed (not under Wine) or cannot be made,
    // and Wait then returns at once.
    void Make(IDirectDraw7 *ddraw);
    // Returns once everything the device was asked to do before has been done.
    void Wait();
    void Release();
    bool Made() const { return surface_ != nullptr; }

private:
    IDirectDrawSurface7 *surface_ = nullptr;
};
