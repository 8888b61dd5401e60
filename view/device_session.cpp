#include "view/device_session.h"

#include <cstring>

#include "painters/painter_calls.h"
#include "runtime/message.h"
#include "view/d3d_init.h"

TDeviceSession::~TDeviceSession() {
    // A session ended without a ready device still holds the objects kept for a restoration. The library never
    // ends its form's; a program that does must not end with them alive.
    if (state_ == TDeviceState::Ready) return;
    if (d3d_) d3d_->Release();
    if (ddraw_) ddraw_->Release();
    d3d_ = nullptr;
    ddraw_ = nullptr;
}

TMakeOutcome TDeviceSession::Make(HWND window, IBarPainter *painter, bool depth) {
    HRESULT hr;
    depth_ = depth;
    if (!firstSetupPending_) {
        if (ddraw_ == nullptr || d3d_ == nullptr)
            hr = E_FAIL;
        else
            hr = CreateSurfacesAndDevice(window, ddraw_, d3d_, &primary_, &back_, &device_, depth);
        if (hr < 0) ShowCubrixMessage("Failed to restore device");
    } else {
        hr = CreateEnvironment(window, &ddraw_, &d3d_, &primary_, &back_, &device_, depth);
        if (hr < 0) ShowCubrixMessage("TMainaForm::TMainForm:Unable to initialize 3D Environment");
        firstSetupPending_ = false;
    }
    if (ddraw_ && d3d_) state_ = TDeviceState::Objects;
    if (hr < 0) {
        // What the failed set-up made goes now; the DirectDraw and Direct3D objects stay for restorations.
        ReleaseSurfacesAndDevice(&primary_, &back_, &device_);
        return TMakeOutcome::Failed;
    }
    attached_ = painter;
    projection_ = ProjectionMatrix();
    // What the painter gives may belong to the device: the lists take it again from this device on.
    lists_.Forget();
    if (!CallAttachDevice(painter, device_)) return TMakeOutcome::PainterFaulted;
    Keep();
    return TMakeOutcome::Ready;
}

void TDeviceSession::Keep() {
    fence_.Make(ddraw_);
    state_ = TDeviceState::Ready;
}

IBarPainter *TDeviceSession::Detach() {
    IBarPainter *painter = attached_;
    attached_ = nullptr;
    // Also a painter dropped for a fault in Paint gets this one call: it may still hold on to the device.
    if (painter && !CallDetachDevice(painter, device_)) return painter;
    return nullptr;
}

IBarPainter *TDeviceSession::TakeDown() {
    // Cleared first: a painter or a message box that pumps messages here must not get a frame drawn.
    state_ = TDeviceState::Objects;
    IBarPainter *faulted = Detach();
    lists_.Forget();
    fence_.Release();
    if (ReleaseSurfacesAndDevice(&primary_, &back_, &device_) < 0) ShowCubrixMessage("Failed to destroy device");
    return faulted;
}

IBarPainter *TDeviceSession::Close() {
    if (state_ != TDeviceState::Ready) return nullptr;
    state_ = TDeviceState::Objects;
    IBarPainter *faulted = Detach();
    // Before the release: the DirectDraw object must come down to no references, and the kept lists' vertex
    // buffers hold some.
    lists_.Forget();
    fence_.Release();
    if (ReleaseEnvironment(&ddraw_, &d3d_, &primary_, &device_, &back_) < 0)
        ShowCubrixMessage("Unable to cleanup 3D Environment");
    if (!ddraw_ && !d3d_) state_ = TDeviceState::None;
    return faulted;
}

void TDeviceSession::SetWorld(D3DMATRIX *world, bool scaled) {
    if (state_ != TDeviceState::Ready) return;
    // Unchecked: a device that refuses keeps the last world matrix until the next set-up.
    device_->SetTransform(D3DTRANSFORMSTATE_WORLD, world);
    // A fit scales the normals with the bars, which would change their light: the device rescales them while
    // one is in use, and is left as set up otherwise.
    if (scaled || normalizing_) {
        device_->SetRenderState(D3DRENDERSTATE_NORMALIZENORMALS, scaled ? TRUE : FALSE);
        normalizing_ = scaled;
    }
}

void TDeviceSession::SetProjection(const D3DMATRIX &projection) {
    if (state_ != TDeviceState::Ready || std::memcmp(&projection, &projection_, sizeof projection) == 0) return;
    // Unchecked, as the world: a device that refuses keeps the projection it has.
    D3DMATRIX p = projection;
    device_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &p);
    projection_ = projection;
}

IDirectDrawSurface7 *TDeviceSession::ReplacePrimarySurface(IDirectDrawSurface7 *surface) {
    IDirectDrawSurface7 *replaced = primary_;
    primary_ = surface;
    return replaced;
}
