// The main form's device: set-up, tear-down and the size handler that drives them with the render thread.
#include "painters/painter_calls.h"
#include "runtime/message.h"
#include "view/d3d_init.h"
#include "view/main_form.h"
#include "view/render_thread.h"

void TMainForm::SetUpDevice() {
    HRESULT hr;
    if (FirstSetupPending == 0) {
        if (DirectDrawObject == nullptr || Direct3DObject == nullptr)
            hr = E_FAIL;
        else
            hr = CreateSurfacesAndDevice(Handle(), DirectDrawObject, Direct3DObject, &PrimarySurface, &BackSurface,
                                         &Device);
        if (hr < 0) ShowCubrixMessage("Failed to restore device");
    } else {
        hr = CreateEnvironment(Handle(), &DirectDrawObject, &Direct3DObject, &PrimarySurface, &BackSurface,
                               &Device);
        if (hr < 0) ShowCubrixMessage("TMainaForm::TMainForm:Unable to initialize 3D Environment");
        FirstSetupPending = 0;
    }
    if (hr < 0) {
        // What the failed set-up made goes now; the DirectDraw and Direct3D objects stay for restorations.
        ReleaseSurfacesAndDevice(&PrimarySurface, &BackSurface, &Device);
        return;
    }
    IBarPainter *painter = ActivePainter();
    AttachedPainter = painter;
    if (!CallAttachDevice(painter, Device)) {
        // What the painter did to the device before it failed stays there: the default painter gets a new one.
        PainterFailed(painter);
        if (ActivePainter() != painter) {
            TearDownDevice();
            SetUpDevice();
            return;
        }
    }
    CopyFence.Make(DirectDrawObject);
    DeviceReady = 1;
    ApplyWorldMatrix();
}

void TMainForm::TearDownDevice() {
    // Cleared first: a painter or a message box that pumps messages here must not get a frame drawn.
    DeviceReady = 0;
    DetachPainter();
    CopyFence.Release();
    if (ReleaseSurfacesAndDevice(&PrimarySurface, &BackSurface, &Device) < 0)
        ShowCubrixMessage("Failed to destroy device");
}

void TMainForm::FormSize(formlib::TMessage Message) {
    if (MainFormConstructed == 0) return;
    if (RenderThread) {
        delete RenderThread;
        RenderThread = nullptr;
    }
    if (DeviceReady == 1) TearDownDevice();
    if (Message.WParam == SIZE_MINIMIZED) return;
    SetUpDevice();
    RenderThread = new TRenderThread(this);
}
