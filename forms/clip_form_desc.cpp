// ClipForm's resource: the switch, the box's six bounds in a group box, and the button that applies them.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

// Inside the group box everything starts disabled, as the group box does.
constexpr ComponentDesc BoundLabel(const char *name, int left, int top, const char *caption) {
    return StartsDisabled(Control(Kind::Label, name, "ClippingSettingsBox", left, top, 0, 0, caption));
}
// Positions count from the group box's corner, not the form's: minXedit at 64, 32 in a box at 8,
// 40 appears at 72, 72 on the form.
constexpr ComponentDesc BoundEdit(const char *name, int left, int top, int tabOrder) {
    return StartsDisabled(Control(Kind::Edit, name, "ClippingSettingsBox", left, top, 121, 24, "", tabOrder));
}

// The check box stays enabled while the group box and its contents start disabled, so it can be
// used from the start. The edits' tab orders, 0 to 5, are numbered apart from those of the form's
// own controls, 0 to 2. The right column ends at 264 + 121 = 385, inside the box's width of 401,
// and the box ends at 40 + 145 = 185, just above the button at 192.
constexpr ComponentDesc kComponents[] = {
    Clicks(Control(Kind::CheckBox, "BarClippingCheckBox", nullptr, 8, 16, 97, 17, "Bar clipping", 2),
           "BarClippingCheckBoxClick"),
    StartsDisabled(Control(Kind::GroupBox, "ClippingSettingsBox", nullptr, 8, 40, 401, 145, "Clipping settings", 0)),
    BoundLabel("Label1", 24, 40, "min X"),
    BoundLabel("Label2", 224, 40, "max X"),
    BoundLabel("Label3", 24, 80, "min Y"),
    BoundLabel("Label4", 224, 80, "max Y"),
    BoundLabel("Label5", 24, 120, "min Z"),
    BoundLabel("Label6", 224, 120, "max Z"),
    BoundEdit("minXedit", 64, 32, 0),
    BoundEdit("maxXedit", 264, 32, 1),
    BoundEdit("minYedit", 64, 72, 2),
    BoundEdit("maxYedit", 264, 72, 5),
    BoundEdit("minZedit", 64, 112, 3),
    BoundEdit("maxZedit", 264, 112, 4),
    Clicks(Control(Kind::Button, "Button1", nullptr, 144, 192, 121, 25, "Apply Clipping", 1),
           "ApplyClippingButtonClick"),
};

}  // namespace

extern const formlib::FormDesc ClipFormDesc = WithComponents(
    Form("ClipForm", "Clipping", 306, 135, 432, 254, Border::Sizeable, Placement::Designed), kComponents);
