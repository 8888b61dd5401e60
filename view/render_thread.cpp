#include "view/render_thread.h"

#include "view/d3d_render.h"
#include "view/drawing_mode.h"
#include "view/frame_pacing.h"
#include "view/main_form.h"

// Made suspended and started here, so the loop never runs before Form is set.
TRenderThread::TRenderThread(TMainForm *form) : formlib::TThread(true), Form(form) { Start(); }

TRenderThread::~TRenderThread() {
    Terminate();
    WaitFor();
}

void TRenderThread::Execute() {
    TFramePacer pacer;
    while (!Terminated() && Form->StopRendering == 0) {
        Synchronize([this] { DrawFrame(); });
        // The default mode draws without pause; the efficient one no faster than the display shows.
        if (EfficientDrawing != 0) pacer.WaitForNextFrame();
    }
}

void TRenderThread::DrawFrame() { RenderFrame(Form); }
