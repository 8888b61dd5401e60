#include "dialogs/coord_system.h"

#include "forms/form_descs.h"
#include "view/main_form.h"

TCoordSystemDialog::TCoordSystemDialog(formlib::TComponent *Owner)
    : formlib::TForm(Owner, CoordSystemDialogDesc, {}) {
    AfterConstruction();
}

void TMainForm::CoordSystemClick(formlib::TComponent *Sender) {}
