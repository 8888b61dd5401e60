// The main form's painter choice: the selection dialog's result and the switch of the device to a painter.
#include "painters/painter_registry.h"
#include "painters/painter_select.h"
#include "runtime/folders.h"
#include "view/main_form.h"

void TMainForm::PaintBarClick(formlib::TComponent *Sender) {
    if (!PainterSelectForm) return;
    PainterSelectForm->ActiveIndex = ActivePainterIndex;
    if (PainterSelectForm->ShowModal() != formlib::mrOk) return;
    const int32_t index = PainterSelectForm->PaintersList->ItemIndex();
    // A list that somehow lost its selection names no painter: nothing to activate.
    if (index < 0 || static_cast<uint32_t>(index) >= PainterCount) return;
    ActivatePainter(index);
}

void TMainForm::ActivatePainter(int32_t Index) {
    if (DeviceReady == 1) TearDownDevice();
    DeviceReady = 0;
    ActivePainterIndex = Index;
    if (IBarPainter *painter = ActivePainter()) SceneBuilder->SetPainter(painter);
    SetUpDevice();

    // A missing product key makes WriteString raise; the menu command's error report shows it.
    formlib::TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    registry.OpenKey(RegistryKey, false);
    registry.WriteString("ActivePainter", PainterName(ActivePainter()));
}
