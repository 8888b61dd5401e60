// The view's device life: the DirectDraw and Direct3D objects, the surfaces and the device made for the
// window, the painter attached to the device, the wait for the copy to the screen and the lists kept for the
// device. It decides nothing about painters: what a painter's fault means is the caller's, told by outcomes.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "bar_painter.h"
#include "scene/list_cache.h"
#include "view/screen_copy_fence.h"

// None: no DirectDraw and Direct3D objects; Objects: they are kept for a restoration, no device is up;
// Ready: a complete device with its painter attached.
enum class TDeviceState { None, Objects, Ready };

// What Make did. Failed: no device (a message said why). PainterFaulted: the device is made and the painter
// attached to it, but its AttachDevice faulted; the device is not ready until Keep, or goes with TakeDown.
enum class TMakeOutcome { Failed, Ready, PainterFaulted };

class TDeviceSession {
public:
    TDeviceSession() = default;
    ~TDeviceSession();
    TDeviceSession(const TDeviceSession &) = delete;
    TDeviceSession &operator=(const TDeviceSession &) = delete;

    TDeviceState State() const { return state_; }
    bool DeviceReady() const { return state_ == TDeviceState::Ready; }
    // True until the first set-up was tried; every later one is a restoration.
    bool FirstSetupPending() const { return firstSetupPending_; }
    IDirectDraw7 *DirectDrawObject() const { return ddraw_; }
    IDirect3D7 *Direct3DObject() const { return d3d_; }
    IDirectDrawSurface7 *PrimarySurface() const { return primary_; }
    IDirectDrawSurface7 *BackSurface() const { return back_; }
    IDirect3DDevice7 *Device() const { return device_; }
    // The painter whose AttachDevice the device had, and which gets its DetachDevice; null without a device.
    IBarPainter *AttachedPainter() const { return attached_; }
    // The efficient mode's lists of a pure painter's bars, kept from frame to frame for this device.
    TBarListCache &Lists() { return lists_; }

    // The first set-up, or a restoration with the objects kept, for window; then painter's AttachDevice.
    // With depth, the device has a depth buffer and tests depth without blending (the opaque order).
    TMakeOutcome Make(HWND window, IBarPainter *painter, bool depth = false);
    // Whether the device (or the last one made) has a depth buffer.
    bool HasDepth() const { return depth_; }
    // After PainterFaulted: the device is used as the painter left it.
    void Keep();
    // Detaches the painter, releases the surfaces and the device and keeps the objects. Returns the painter
    // whose DetachDevice faulted, else null.
    IBarPainter *TakeDown();
    // As TakeDown, the objects released too (the window goes); a device that is not ready is left as it is.
    IBarPainter *Close();

    // The world transform, and the normals rescaled while it scales them (a fit); only while ready.
    void SetWorld(D3DMATRIX *world, bool scaled);
    // The projection, handed to the device only when it differs from the one it has (the set-up's fixed one
    // after each Make); only while ready.
    void SetProjection(const D3DMATRIX &projection);
    // Returns once the copy of the last frame to the screen is done.
    void WaitForScreenCopy() { fence_.Wait(); }
    // Puts a surface in the place of the primary one, which the caller keeps; returns the one replaced.
    IDirectDrawSurface7 *ReplacePrimarySurface(IDirectDrawSurface7 *surface);

private:
    IBarPainter *Detach();

    TDeviceState state_ = TDeviceState::None;
    bool firstSetupPending_ = true;
    IDirectDraw7 *ddraw_ = nullptr;
    IDirect3D7 *d3d_ = nullptr;
    IDirectDrawSurface7 *primary_ = nullptr;
    IDirectDrawSurface7 *back_ = nullptr;
    IDirect3DDevice7 *device_ = nullptr;
    IBarPainter *attached_ = nullptr;
    TScreenCopyFence fence_;
    TBarListCache lists_;
    // Whether the device was last told to rescale normals.
    bool normalizing_ = false;
    bool depth_ = false;
    // The projection the device was last given.
    D3DMATRIX projection_{};
};
