#include "dialogs/bar_displayer.h"

#include "forms/form_descs.h"

TBarDisplayer::TBarDisplayer(formlib::TComponent *Owner) : formlib::TForm(Owner, BarDisplayerDesc, {}) {
    AfterConstruction();
}

void TBarDisplayer::ShowBar(const EX_PICKINFO *Info) {}
