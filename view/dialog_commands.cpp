// The main form's menu commands that open the clipping, value range and coordinate-system dialogs.
#include "dialogs/clipping.h"
#include "dialogs/coord_system.h"
#include "dialogs/value_range.h"
#include "view/main_form.h"

void TMainForm::ClipBarClick(formlib::TComponent *Sender) {
    if (ClipForm) ClipForm->Show();
}

void TMainForm::ValueRangeClick(formlib::TComponent *Sender) {
    if (ValueRangeForm) ValueRangeForm->ShowForScene();
}

void TMainForm::CoordSystemClick(formlib::TComponent *Sender) {
    if (!CoordSystemDialog || CoordSystemDialog->ShowModal() != formlib::mrOk) return;
    const int32_t codes[3] = {CoordSystemDialog->XDirection, CoordSystemDialog->YDirection,
                              CoordSystemDialog->ZDirection};
    camera_.MapAxes(codes);
}
