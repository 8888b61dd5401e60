// Picture saving: the view's client area as a Windows bitmap file.
#include "view/main_form.h"

void TMainForm::MenuSavescreenshotClick(formlib::TComponent *Sender) {}
