// The main form's answer to a painter whose code faulted: the painter set drops it, the default painter takes
// over where it was active, and the device is made again for it outside the frame.
#include "runtime/message.h"
#include "view/main_form.h"

void TMainForm::PainterFailed(IBarPainter *painter) {
    const TDropOutcome dropped = painters_.Drop(painter);
    if (dropped == TDropOutcome::AlreadyDropped) return;
    if (dropped == TDropOutcome::Replaced) UseScenePainter(ActivePainter());
    // Served from the message loop: this may be inside a frame, or inside a set-up that a message box must
    // not interrupt. A timer, not a posted message: a loop that serves messages inside a frame gets it again
    // only at the next tick.
    SetTimer(Handle(), kPainterFailureTimer, USER_TIMER_MINIMUM, nullptr);
}

void TMainForm::ServePainterFailures() {
    if (Render.FrameInProgress) return;
    KillTimer(Handle(), kPainterFailureTimer);
    // After a fault in Paint the device still holds what the dropped painter did to it.
    if (device_.DeviceReady() && device_.AttachedPainter() != ActivePainter()) {
        TearDownDevice();
        SetUpDevice();
    }
    ShowPainterMessages();
}

void TMainForm::ShowPainterMessages() {
    if (HandleAllocated()) KillTimer(Handle(), kPainterFailureTimer);
    std::string text;
    while (painters_.TakeMessage(text)) ShowCubrixMessage(text.c_str());
}
