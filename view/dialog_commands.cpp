// The main form's menu commands that open the clipping, value range and coordinate-system dialogs, and where
// its secondary windows open.
#include "dialogs/bar_displayer.h"
#include "dialogs/clipping.h"
#include "dialogs/colour_legend.h"
#include "dialogs/coord_system.h"
#include "dialogs/exaggeration.h"
#include "dialogs/picture_size.h"
#include "dialogs/slice.h"
#include "dialogs/value_range.h"
#include "painters/painter_select.h"
#include "view/main_form.h"

std::vector<formlib::TForm *> TMainForm::SecondaryWindows() const {
    return {BarDisplayer,      ColourLegendWindow, ClipForm,           ValueRangeForm, CoordSystemDialog,
            PainterSelectForm, PictureSizeDialog,  ExaggerationDialog, SliceForm};
}

void TMainForm::PlaceBeside(formlib::TForm *window) {
    // A window that shows already stays where it is.
    if (!window || (window->HandleAllocated() && IsWindowVisible(window->Handle()))) return;
    places_.Place(*window, Handle(), SecondaryWindows());
}

formlib::TModalResult TMainForm::ShowModalBeside(formlib::TForm *window) {
    PlaceBeside(window);
    const formlib::TModalResult result = window->ShowModal();
    places_.Remember(*window);
    return result;
}

void TMainForm::ClipBarClick(formlib::TComponent *Sender) {
    PlaceBeside(ClipForm);
    if (ClipForm) ClipForm->Show();
}

void TMainForm::ValueRangeClick(formlib::TComponent *Sender) {
    PlaceBeside(ValueRangeForm);
    if (ValueRangeForm) ValueRangeForm->ShowForScene();
}

void TMainForm::CoordSystemClick(formlib::TComponent *Sender) {
    if (!CoordSystemDialog || ShowModalBeside(CoordSystemDialog) != formlib::mrOk) return;
    const int32_t codes[3] = {CoordSystemDialog->XDirection, CoordSystemDialog->YDirection,
                              CoordSystemDialog->ZDirection};
    const int up = UpAxisOf(camera_.CoordSystem());
    camera_.MapAxes(codes);
    // The exaggeration goes with the axis shown upwards: a fit made for the other one would lose the bars.
    if (UpAxisOf(camera_.CoordSystem()) != up && camera_.Exaggeration() != 1 && !IsIdentityMatrix(camera_.FitMatrix()))
        FitToBars();
}
