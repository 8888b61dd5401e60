// The main form's painter choice: the selection dialog's result and the switch of the device to a painter.
#include "painters/painter_select.h"
#include "runtime/message.h"
#include "view/main_form.h"

// PaintBar is the menu item that opens the painter dialog.
void TMainForm::PaintBarClick(formlib::TComponent *Sender) {
    if (!PainterSelectForm) return;
    PainterSelectForm->ActiveIndex = painters_.ActivePainterIndex();
    if (ShowModalBeside(PainterSelectForm) != formlib::mrOk) return;
    const int32_t index = PainterSelectForm->PaintersList->ItemIndex();
    // A list that somehow lost its selection names no painter: nothing to activate.
    if (index < 0 || static_cast<uint32_t>(index) >= painters_.PainterCount()) return;
    ActivatePainter(index);
}

void TMainForm::ActivatePainter(int32_t Index) {
    IBarPainter *chosen = painters_.Painter(Index);
    // A painter that failed is not called again: the choice is refused, and the message says why.
    if (painters_.Dropped(chosen)) {
        ShowCubrixMessage(painters_.FailedText(chosen, false).c_str());
        return;
    }
    // Set before the tear-down, which detaches the painter the device was attached to: a fault there is then
    // the old painter's alone, and the new one is still the one set up.
    painters_.SetActive(Index);
    if (IBarPainter *painter = ActivePainter()) UseScenePainter(painter);
    if (device_.DeviceReady()) TearDownDevice();
    SetUpDevice();
    // The new painter failed on its way in: the stored choice stays as it was.
    if (painters_.ActivePainterIndex() != Index) return;
    // A missing product key makes the write raise; the menu command's error report shows it.
    if (!painters_.SaveChoice()) PainterFailed(chosen);
}
