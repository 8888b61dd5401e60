// ClipForm's resource.
#include "forms/form_descs.h"

extern const formlib::FormDesc ClipFormDesc = {
    "ClipForm", "Clipping", 306, 135, 432, 254, false, formlib::Border::Sizeable, formlib::Placement::Designed, false,
    "MS Sans Serif", -13, 120, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, 0,
};
