// The main form's answer to a painter whose code faulted: the painter is dropped, the default painter takes
// over where it was active, and the device is made again for it outside the frame.
#include "painters/painter_calls.h"
#include "runtime/message.h"
#include "view/main_form.h"

bool TMainForm::PainterHasFailed(const IBarPainter *painter) const {
    for (const IBarPainter *failed : Painters.FailedPainters)
        if (failed == painter) return true;
    return false;
}

std::string TMainForm::PainterFailedText(const IBarPainter *painter, bool replaced) const {
    std::string label;
    for (uint32_t i = 0; i < Painters.PainterCount && i < Painters.PainterNames.size(); ++i)
        if (Painters.PainterArray[i] == painter) {
            label = Painters.PainterNames[i];
            // Without a name of its own, a painter is known by its library, else by its place in the list.
            if (label.empty()) label = PainterLibraryName(Painters.PainterArray[i]);
            if (label.empty()) label = "#" + std::to_string(i);
            break;
        }
    return "Painter \"" + label + "\" failed and " +
           (replaced ? "was replaced by the default painter" : "is not used any more");
}

void TMainForm::PainterFailed(IBarPainter *painter) {
    if (!painter || PainterHasFailed(painter)) return;
    Painters.FailedPainters.push_back(painter);
    const bool active = painter == ActivePainter();
    if (active && Painters.PainterCount > 0) {
        Painters.ActivePainterIndex = 0;
        UseScenePainter(Painters.PainterArray[0]);
    }
    Painters.PendingPainterMessages.push_back(PainterFailedText(painter, active));
    // Served from the message loop: this may be inside a frame, or inside a set-up that a message box must
    // not interrupt. A timer, not a posted message: a loop that serves messages inside a frame gets it again
    // only at the next tick.
    SetTimer(Handle(), kPainterFailureTimer, USER_TIMER_MINIMUM, nullptr);
}

void TMainForm::DetachPainter() {
    IBarPainter *painter = Painters.AttachedPainter;
    Painters.AttachedPainter = nullptr;
    // Also a painter dropped for a fault in Paint gets this one call: it may still hold on to the device.
    if (painter && !CallDetachDevice(painter, D3D.Device)) PainterFailed(painter);
}

void TMainForm::ServePainterFailures() {
    if (Render.FrameInProgress) return;
    KillTimer(Handle(), kPainterFailureTimer);
    // After a fault in Paint the device still holds what the dropped painter did to it.
    if (D3D.DeviceReady == 1 && Painters.AttachedPainter != ActivePainter()) {
        TearDownDevice();
        SetUpDevice();
    }
    ShowPainterMessages();
}

void TMainForm::ShowPainterMessages() {
    if (HandleAllocated()) KillTimer(Handle(), kPainterFailureTimer);
    while (!Painters.PendingPainterMessages.empty()) {
        const std::string text = Painters.PendingPainterMessages.front();
        Painters.PendingPainterMessages.erase(Painters.PendingPainterMessages.begin());
        ShowCubrixMessage(text.c_str());
    }
}
