// SliceForm's resource, at the screen's left below the value range dialog, out of the view's way: the switch,
// the plane's axis and coordinate in a group box, and the button that applies them.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

constexpr ComponentDesc kComponents[] = {
    Clicks(Control(Kind::CheckBox, "SliceCheckBox", nullptr, 8, 16, 281, 17, "Show only the bars a plane cuts", 2),
           "SliceCheckBoxClick"),
    StartsDisabled(Control(Kind::GroupBox, "SliceBox", nullptr, 8, 40, 305, 137, "Plane", 0)),
    StartsDisabled(Control(Kind::Label, "AxisLabel", "SliceBox", 24, 28, 0, 0, "axis")),
    StartsDisabled(WithItemHeight(Control(Kind::ListBox, "AxisList", "SliceBox", 144, 24, 137, 60, nullptr, 0), 16)),
    StartsDisabled(Control(Kind::Label, "CoordinateLabel", "SliceBox", 24, 96, 0, 0, "slice coordinate")),
    StartsDisabled(Control(Kind::Edit, "CoordinateEdit", "SliceBox", 144, 92, 137, 24, "", 1)),
    Clicks(Control(Kind::Button, "ApplySliceButton", nullptr, 96, 184, 129, 25, "Apply Slice", 1),
           "ApplySliceButtonClick"),
};

}  // namespace

extern const formlib::FormDesc SliceFormDesc =
    WithComponents(Form("SliceForm", "Slice", 16, 248, 336, 248, Border::Dialog, Placement::Designed), kComponents);
