#include "painters/painter_select.h"

#include "forms/form_descs.h"
#include "module/folders.h"
#include "view/main_form.h"

TPainterSelectForm::TPainterSelectForm(formlib::TComponent *Owner)
    : formlib::TForm(Owner, PainterSelectFormDesc, {}) {
    AfterConstruction();
}

void TMainForm::PaintBarClick(formlib::TComponent *Sender) {}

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
    IBarPainter *painter = ActivePainter();
    registry.WriteString("ActivePainter", painter ? painter->GetName() : "");
}
