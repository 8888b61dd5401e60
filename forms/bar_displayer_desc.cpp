// BarDisplayer's resource.
#include "forms/form_descs.h"

extern const formlib::FormDesc BarDisplayerDesc = {
    "BarDisplayer", "Selected bar information", 215, 151, 372, 272, false, formlib::Border::SizeToolWin, formlib::Placement::DefaultPosOnly, true,
    "MS Sans Serif", -13, 120, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, 0,
};
