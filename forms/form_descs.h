// The five form descriptions (the forms' resources).
#pragma once
#include "formlib/form_desc.h"

extern const formlib::FormDesc MainFormDesc;
extern const formlib::FormDesc ClipFormDesc;
extern const formlib::FormDesc CoordSystemDialogDesc;
extern const formlib::FormDesc PainterSelectFormDesc;
extern const formlib::FormDesc BarDisplayerDesc;
