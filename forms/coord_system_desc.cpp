// CoordSystemDialog's resource.
#include "forms/form_descs.h"

extern const formlib::FormDesc CoordSystemDialogDesc = {
    "CoordSystemDialog", "Change coordinate system", 0, 0, 394, 248, true, formlib::Border::Dialog, formlib::Placement::ScreenCenter, false,
    "MS Sans Serif", -13, 120, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, 0,
};
