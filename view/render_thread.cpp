#include "view/render_thread.h"

#include "view/frame_pacing.h"
#include "view/view.h"

namespace {
// What the user-interface thread has waiting besides the frame request: input, painting, timers, posted
// messages and other threads' sent messages. A sent frame request is served before all of them, so without
// this the window would answer only when the render thread happens to lose a race.
bool MessagesWaiting() {
    return HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_TIMER | QS_POSTMESSAGE | QS_HOTKEY | QS_SENDMESSAGE)) != 0;
}
}  // namespace

// Made suspended and started here, so the loop never runs before Form is set.
TRenderThread::TRenderThread(TView *form) : formlib::TThread(true), Form(form) { Start(); }

TRenderThread::~TRenderThread() {
    Terminate();
    WaitFor();
}

void TRenderThread::Execute() {
    TFramePacer pacer;
    while (!Terminated() && !Form->FramesStopped()) {
        bool drawn = true;
        Synchronize([this, &drawn] { drawn = DrawFrame(); });
        // Put off: the user-interface thread serves what waits meanwhile, then is asked again.
        if (!drawn) {
            Sleep(1);
            continue;
        }
        // The default mode draws without pause; the efficient one no faster than the display shows.
        if (Form->EfficientMode()) pacer.WaitForNextFrame();
    }
}

bool TRenderThread::DrawFrame() {
    // Bounded, so a window that never stops asking to be painted cannot stop the view.
    if (MessagesWaiting() && !Form->FramesStopped()) {
        const DWORD now = GetTickCount();
        if (!puttingOff_) {
            puttingOff_ = true;
            putOffSince_ = now;
        }
        if (now - putOffSince_ < kInputFirstMs) return false;
    }
    puttingOff_ = false;
    Form->DrawFrame();
    return true;
}
