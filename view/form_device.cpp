// The main form's device: set-up, tear-down and the size handler that drives them with the render thread.
#include "painters/painter_calls.h"
#include "runtime/message.h"
#include "view/d3d_init.h"
#include "view/frame_state.h"
#include "view/main_form.h"
#include "view/render_thread.h"

void TMainForm::SetUpDevice() {
    HRESULT hr;
    if (D3D.FirstSetupPending == 0) {
        if (D3D.DirectDrawObject == nullptr || D3D.Direct3DObject == nullptr)
            hr = E_FAIL;
        else
            hr = CreateSurfacesAndDevice(Handle(), D3D.DirectDrawObject, D3D.Direct3DObject, &D3D.PrimarySurface,
                                         &D3D.BackSurface, &D3D.Device);
        if (hr < 0) ShowCubrixMessage("Failed to restore device");
    } else {
        hr = CreateEnvironment(Handle(), &D3D.DirectDrawObject, &D3D.Direct3DObject, &D3D.PrimarySurface,
                               &D3D.BackSurface, &D3D.Device);
        if (hr < 0) ShowCubrixMessage("TMainaForm::TMainForm:Unable to initialize 3D Environment");
        D3D.FirstSetupPending = 0;
    }
    if (hr < 0) {
        // What the failed set-up made goes now; the DirectDraw and Direct3D objects stay for restorations.
        ReleaseSurfacesAndDevice(&D3D.PrimarySurface, &D3D.BackSurface, &D3D.Device);
        return;
    }
    IBarPainter *painter = ActivePainter();
    Painters.AttachedPainter = painter;
    // What the painter gives may belong to the device: the lists take it again from this device on. A new
    // device may sit where the old one was: its first frame is drawn whatever else stayed the same.
    Render.Lists.Forget();
    Render.Idle.WantNext();
    if (!CallAttachDevice(painter, D3D.Device)) {
        // What the painter did to the device before it failed stays there: the default painter gets a new one.
        PainterFailed(painter);
        if (ActivePainter() != painter) {
            TearDownDevice();
            SetUpDevice();
            return;
        }
    }
    D3D.CopyFence.Make(D3D.DirectDrawObject);
    D3D.DeviceReady = 1;
    // The camera's view in place of the set-up's identity, so that a pick before the first frame sees it.
    SetUpFrameState(D3D.Device, Camera(), &D3D.NormalizingNormals);
}

void TMainForm::TearDownDevice() {
    // Cleared first: a painter or a message box that pumps messages here must not get a frame drawn.
    D3D.DeviceReady = 0;
    DetachPainter();
    Render.Lists.Forget();
    D3D.CopyFence.Release();
    if (ReleaseSurfacesAndDevice(&D3D.PrimarySurface, &D3D.BackSurface, &D3D.Device) < 0)
        ShowCubrixMessage("Failed to destroy device");
}

void TMainForm::FormSize(formlib::TMessage Message) {
    if (MainFormConstructed == 0) return;
    Render.Resize.SizeType = Message.WParam;
    Render.Resize.Pending = true;
    // Wine's X11 driver serves the window manager's resize inside GetQueueStatus, which a frame calls: the
    // rebuild stops the render thread, which waits for that frame, so it follows the frame.
    formlib::AfterSynchronizedCalls(this, [this] { RebuildDevice(); });
}

void TMainForm::RebuildDevice() {
    // A size message served while the rebuild waits for the render thread is taken by its next round.
    if (Render.Resize.Running) return;
    Render.Resize.Running = true;
    while (Render.Resize.Pending) {
        Render.Resize.Pending = false;
        StopRenderThread();
        if (D3D.DeviceReady == 1) TearDownDevice();
        if (Render.Resize.SizeType == SIZE_MINIMIZED) continue;
        SetUpDevice();
        Render.RenderThread = new TRenderThread(this);
    }
    Render.Resize.Running = false;
}

void TMainForm::StopRenderThread() {
    delete Render.RenderThread;
    Render.RenderThread = nullptr;
}

void TMainForm::StopFrames() { Render.StopRendering = 1; }

IDirectDrawSurface7 *TMainForm::ReplacePrimarySurface(IDirectDrawSurface7 *surface) {
    IDirectDrawSurface7 *replaced = D3D.PrimarySurface;
    D3D.PrimarySurface = surface;
    return replaced;
}
