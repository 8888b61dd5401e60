#include "dialogs/clipping.h"

#include "forms/form_descs.h"
#include "view/main_form.h"

TClipForm::TClipForm(formlib::TComponent *Owner) : formlib::TForm(Owner, ClipFormDesc, {}) { AfterConstruction(); }

void TMainForm::ClipBarClick(formlib::TComponent *Sender) {}
