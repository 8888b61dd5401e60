#include "view/screen_copy_fence.h"

#include "runtime/under_wine.h"

void TScreenCopyFence::Make(IDirectDraw7 *ddraw) {
    Release();
    if (!ddraw || !RunningUnderWine()) return;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = 1;
    desc.dwHeight = 1;
    if (FAILED(ddraw->CreateSurface(&desc, &surface_, nullptr))) surface_ = nullptr;
}

void TScreenCopyFence::Wait() {
    if (!surface_) return;
    // The driver's thread does its work in the order it was asked, and a lock waits until the work queued on
    // its surface is done: a fill queued after the copy, then a lock, waits for the copy.
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    RECT one = {0, 0, 1, 1};
    if (FAILED(surface_->Blt(&one, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx))) return;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (SUCCEEDED(surface_->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) surface_->Unlock(nullptr);
}

void TScreenCopyFence::Release() {
    if (surface_) surface_->Release();
    surface_ = nullptr;
}
