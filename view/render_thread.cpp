#include "view/render_thread.h"

#include "view/d3d_render.h"
#include "view/main_form.h"

// Made suspended and started here, so the loop never runs before Form is set.
TRenderThread::TRenderThread(TMainForm *form) : formlib::TThread(true), Form(form) { Start(); }

TRenderThread::~TRenderThread() {
    Terminate();
    WaitFor();
}

void TRenderThread::Execute() {
    while (!Terminated() && Form->StopRendering == 0) Synchronize([this] { DrawFrame(); });
}

void TRenderThread::DrawFrame() { RenderFrame(Form); }
