#include "view/d3d_render.h"

#include "formlib/formlib.h"
#include "runtime/message.h"
#include "view/drawing_mode.h"
#include "view/idle_frames.h"
#include "view/main_form.h"
#include "view/scene_frame.h"

namespace {
// Marks the frame in progress for as long as it draws, on every way out.
struct FrameMark {
    explicit FrameMark(bool &flag) : flag_(flag) { flag_ = true; }
    ~FrameMark() { flag_ = false; }
    bool &flag_;
};
}  // namespace

HRESULT RenderFrame(TMainForm *form) {
    const RECT clientRect = {0, 0, form->ClientWidth(), form->ClientHeight()};
    if (form->DeviceReady == 0 || form->StopRendering != 0) return E_FAIL;
    // A message box's loop serves frame requests: the work that showed it is not done yet. A request served
    // from inside a frame (a painter or a driver that pumps messages) would begin a scene inside a scene.
    if (form->FrameInProgress || CubrixMessageShowing() || formlib::ErrorReportShowing()) return E_FAIL;
    // The device is still the dropped painter's until it is made again for the one now active.
    if (form->AttachedPainter != form->ActivePainter()) return E_FAIL;
    FrameMark mark(form->FrameInProgress);
    // The screen still shows the last frame drawn, which is this one.
    if (EfficientDrawing != 0 && !FrameWanted(form)) return D3D_OK;
    bool painterFailed = false;
    const HRESULT hr = DrawSceneFrame(form->Handle(), clientRect, form->Device, form->PrimarySurface,
                                      form->BackSurface, form->SceneBuilder, form->CoordSystemMatrix,
                                      EfficientDrawing != 0, &painterFailed);
    if (painterFailed) form->PainterFailed(form->ActivePainter());
    // A frame that did not reach the screen is not the last one drawn: the next one tries again.
    if (FAILED(hr)) WantNextFrame();
    form->CopyFence.Wait();
    return hr;
}
