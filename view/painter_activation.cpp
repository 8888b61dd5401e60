// The main form's painter choice: the selection dialog's result and the switch of the device to a painter.
#include "painters/painter_calls.h"
#include "painters/painter_registry.h"
#include "painters/painter_select.h"
#include "runtime/folders.h"
#include "runtime/message.h"
#include "view/main_form.h"

void TMainForm::PaintBarClick(formlib::TComponent *Sender) {
    if (!PainterSelectForm) return;
    PainterSelectForm->ActiveIndex = Painters.ActivePainterIndex;
    if (PainterSelectForm->ShowModal() != formlib::mrOk) return;
    const int32_t index = PainterSelectForm->PaintersList->ItemIndex();
    // A list that somehow lost its selection names no painter: nothing to activate.
    if (index < 0 || static_cast<uint32_t>(index) >= Painters.PainterCount) return;
    ActivatePainter(index);
}

void TMainForm::ActivatePainter(int32_t Index) {
    IBarPainter *chosen =
        Index >= 0 && static_cast<uint32_t>(Index) < Painters.PainterCount ? Painters.PainterArray[Index] : nullptr;
    // A painter that failed is not called again: the choice is refused, and the message says why.
    if (PainterHasFailed(chosen)) {
        ShowCubrixMessage(PainterFailedText(chosen, false).c_str());
        return;
    }
    // Set before the tear-down, which detaches the painter the device was attached to: a fault there is then
    // the old painter's alone, and the new one is still the one set up.
    Painters.ActivePainterIndex = Index;
    if (IBarPainter *painter = ActivePainter()) UseScenePainter(painter);
    if (D3D.DeviceReady == 1) TearDownDevice();
    D3D.DeviceReady = 0;
    SetUpDevice();
    // The new painter failed on its way in: the stored choice stays as it was.
    if (Painters.ActivePainterIndex != Index) return;
    std::string name;
    if (!CallGetName(chosen, name)) {
        PainterFailed(chosen);
        return;
    }

    // A missing product key makes WriteString raise; the menu command's error report shows it.
    formlib::TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    registry.OpenKey(RegistryKey, false);
    registry.WriteString(CUBRIX_ACTIVE_PAINTER_VALUE, name);
}
