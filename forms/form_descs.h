// The five form descriptions (the forms' resources).
#pragma once
#include "formlib/form_desc.h"

// The view's caption, by which hosts and tests find its window.
constexpr const char kMainFormCaption[] = "Cubrix 2000";

extern const formlib::FormDesc MainFormDesc;
extern const formlib::FormDesc ClipFormDesc;
extern const formlib::FormDesc CoordSystemDialogDesc;
extern const formlib::FormDesc PainterSelectFormDesc;
extern const formlib::FormDesc BarDisplayerDesc;
