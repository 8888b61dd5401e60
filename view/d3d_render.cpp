#include "view/d3d_render.h"

#include "view/axis_indicator.h"
#include "view/drawing_mode.h"
#include "view/idle_frames.h"
#include "view/main_form.h"
#include "view/scene_frame.h"

HRESULT RenderFrame(TMainForm *form) {
    const RECT clientRect = {0, 0, form->ClientWidth(), form->ClientHeight()};
    if (form->DeviceReady == 0 || form->StopRendering != 0) return E_FAIL;
    // The screen still shows the last frame drawn, which is this one.
    if (EfficientDrawing != 0 && !FrameWanted(form)) return D3D_OK;
    const HRESULT hr = DrawSceneFrame(form->Handle(), clientRect, form->Device, form->PrimarySurface,
                                      form->BackSurface, form->SceneBuilder, form->CoordSystemMatrix,
                                      EfficientDrawing != 0);
    // A frame that did not reach the screen is not the last one drawn: the next one tries again.
    if (FAILED(hr)) WantNextFrame();
    return hr;
}

HRESULT DrawAxisIndicator(TMainForm *form) { return DrawAxisCross(form->Device, form->CoordSystemMatrix); }
