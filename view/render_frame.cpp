#include "view/render_frame.h"

#include <cstring>

#include "formlib/formlib.h"
#include "runtime/message.h"
#include "view/frame_state.h"
#include "view/main_form.h"
#include "view/scene_frame.h"

namespace {
// Marks the frame in progress for as long as it draws, on every way out.
struct FrameMark {
    explicit FrameMark(bool &flag) : flag_(flag) { flag_ = true; }
    ~FrameMark() { flag_ = false; }
    bool &flag_;
};

// The inputs of the frame the form would draw now.
TFrameInputs FrameInputsOf(TMainForm &form) {
    TFrameInputs in;
    std::memset(&in, 0, sizeof in);  // the padding too, so that memcmp compares values only
    in.origin = POINT{0, 0};
    ClientToScreen(form.Handle(), &in.origin);
    in.width = form.ClientWidth();
    in.height = form.ClientHeight();
    in.world = form.Camera().World();
    in.coordSystem = form.Camera().CoordSystem();
    in.projection = form.Camera().Projection();
    in.device = form.DeviceSession().Device();
    in.back = form.DeviceSession().BackSurface();
    if (form.SceneBuilder) in.sceneRevision = form.SceneBuilder->Revision();
    return in;
}

}  // namespace

HRESULT TMainForm::DrawFrame() { return RenderFrame(this); }

TBarDrawing TMainForm::FrameDrawing() {
    TBarDrawing how = Render.Drawing;
    how.lists = Render.Efficient != 0;
    // The sort follows the world just set: the eye of this frame.
    const TDrawingOrder order = Render.Order;
    if (order == TDrawingOrder::FarToNear && SceneBuilder)
        how.order = Render.Sorter.FarToNear(*SceneBuilder, device_.Device());
    if (how.order) how.blocks = &Render.Sorter;
    how.depth = order == TDrawingOrder::Opaque && device_.HasDepth();
    how.edges = order != TDrawingOrder::AsListed;
    how.byOpacity = FaceBlend() == TFaceBlend::Opacity;
    return how;
}

HRESULT RenderFrame(TMainForm *form) {
    const RECT clientRect = {0, 0, form->ClientWidth(), form->ClientHeight()};
    if (!form->device_.DeviceReady() || form->Render.StopRendering != 0) return E_FAIL;
    // A message box's loop serves frame requests: the work that showed it is not done yet. A request served
    // from inside a frame (a painter or a driver that pumps messages) would begin a scene inside a scene.
    if (form->Render.FrameInProgress || CubrixMessageShowing() || formlib::ErrorReportShowing()) return E_FAIL;
    // A size message taken inside the call that runs this frame makes the device again once the call returns;
    // until then the surfaces have the old size and would be stretched over the window.
    if (form->Render.Resize.Pending) return E_FAIL;
    // The device is still the dropped painter's until it is made again for the one now active.
    if (form->device_.AttachedPainter() != form->ActivePainter()) return E_FAIL;
    // Before the frame decides whether it draws: a new fit of the colour scale asks for a new picture.
    form->FitColourScale();
    FrameMark mark(form->Render.FrameInProgress);
    const bool efficient = form->Render.Efficient != 0;
    // The screen still shows the last frame drawn, which is this one. A pure painter's picture changes only
    // with the inputs; another painter's is drawn again now and then.
    if (efficient &&
        !form->Render.Idle.Wanted(FrameInputsOf(*form), GetUpdateRect(form->Handle(), nullptr, FALSE),
                                  !form->Render.Drawing.pure))
        return D3D_OK;
    const DWORD started = GetTickCount();
    // The frame's own device state first, from the camera as it is now.
    SetUpFrameState(form->device_, form->Camera());
    const TBarDrawing how = form->FrameDrawing();
    bool painterFailed = false;
    TAxesBoxFrame axes{&form->Render.Axes, form->Camera().World(), form->Camera().Projection()};
    const HRESULT hr =
        DrawSceneFrame(form->Handle(), clientRect, form->device_.Device(), form->device_.PrimarySurface(),
                       form->device_.BackSurface(), form->SceneBuilder, form->Camera().CoordSystem(), how,
                       &painterFailed, &form->device_.Lists(), form->Render.Axes.Shown() ? &axes : nullptr);
    if (painterFailed) form->PainterFailed(form->ActivePainter());
    // A frame that did not reach the screen is not the last one drawn: the next one tries again.
    if (FAILED(hr)) form->Render.Idle.WantNext();
    form->device_.WaitForScreenCopy();
    if (efficient) form->Render.Idle.FrameTook(GetTickCount() - started);
    return hr;
}
