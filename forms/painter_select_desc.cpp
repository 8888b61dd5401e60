// PainterSelectForm's resource.
#include "forms/form_descs.h"

extern const formlib::FormDesc PainterSelectFormDesc = {
    "PainterSelectForm", "Painters", 193, 136, 384, 322, false, formlib::Border::Sizeable, formlib::Placement::Designed, false,
    "MS Sans Serif", -13, 120, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, 0,
};
