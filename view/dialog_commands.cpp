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
    const int up = UpAxisOf(camera_.CoordSystem());
    camera_.MapAxes(codes);
    // The exaggeration goes with the axis shown upwards: a fit made for the other one would lose the bars.
    if (UpAxisOf(camera_.CoordSystem()) != up && camera_.Exaggeration() != 1 && !IsIdentityMatrix(camera_.FitMatrix()))
        FitToBars();
}
