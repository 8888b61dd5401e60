// The main form's device: set-up and tear-down through its device session, and the size handler that drives
// them with the render thread.
#include "view/frame_state.h"
#include "view/main_form.h"
#include "view/render_thread.h"

void TMainForm::SetUpDevice() {
    // The projection follows the client area the device is made for.
    camera_.SetWindow({Width(), Height(), ClientWidth(), ClientHeight()});
    for (;;) {
        IBarPainter *painter = ActivePainter();
        const TMakeOutcome made = device_.Make(Handle(), painter, Render.Order == TDrawingOrder::Opaque);
        if (made == TMakeOutcome::Failed) return;
        // A new device may sit where the old one was: its first frame is drawn whatever else stayed the same.
        Render.Idle.WantNext();
        if (made == TMakeOutcome::PainterFaulted) {
            // What the painter did to the device before it failed stays there: the default painter gets a new
            // one.
            PainterFailed(painter);
            if (ActivePainter() != painter) {
                TearDownDevice();
                continue;
            }
            device_.Keep();
        }
        // The camera's view in place of the set-up's identity, so that a pick before the first frame sees it.
        SetUpFrameState(device_, camera_);
        return;
    }
}

void TMainForm::TearDownDevice() {
    if (IBarPainter *faulted = device_.TakeDown()) PainterFailed(faulted);
}

void TMainForm::FormSize(formlib::TMessage Message) {
    if (!MainFormConstructed) return;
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
        if (device_.DeviceReady()) TearDownDevice();
        if (Render.Resize.SizeType == SIZE_MINIMIZED) continue;
        SetUpDevice();
        StartRenderThread();
    }
    Render.Resize.Running = false;
}

void TMainForm::StartRenderThread() {
    StopRenderThread();
    Render.RenderThread = new TRenderThread(this);
}

void TMainForm::StopRenderThread() {
    delete Render.RenderThread;
    Render.RenderThread = nullptr;
}

void TMainForm::StopFrames() { Render.StopRendering = 1; }

IDirectDrawSurface7 *TMainForm::ReplacePrimarySurface(IDirectDrawSurface7 *surface) {
    return device_.ReplacePrimarySurface(surface);
}
