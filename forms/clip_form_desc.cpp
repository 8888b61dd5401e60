// ClipForm's resource: the switch, the box's six bounds in a group box, and the button that applies them.
#include "forms/form_descs.h"

namespace {

using formlib::ComponentDesc;
using formlib::Kind;

constexpr ComponentDesc Control(Kind kind, const char *name, const char *parent, int left, int top, int width,
                                int height, const char *caption, int tabOrder, bool enabled, const char *onClick) {
    return ComponentDesc{kind, name, parent, left, top, width, height, caption, tabOrder, enabled, true, 0, false,
                         false, onClick, 0, formlib::Align::None, 0, false, nullptr, nullptr};
}

// Inside the group box everything starts disabled, as the group box does.
constexpr ComponentDesc BoundLabel(const char *name, int left, int top, const char *caption) {
    return Control(Kind::Label, name, "ClippingSettingsBox", left, top, 0, 0, caption, -1, false, nullptr);
}
constexpr ComponentDesc BoundEdit(const char *name, int left, int top, int tabOrder) {
    return Control(Kind::Edit, name, "ClippingSettingsBox", left, top, 121, 24, "", tabOrder, false, nullptr);
}

constexpr ComponentDesc kComponents[] = {
    Control(Kind::CheckBox, "BarClippingCheckBox", nullptr, 8, 16, 97, 17, "Bar clipping", 2, true,
            "BarClippingCheckBoxClick"),
    Control(Kind::GroupBox, "ClippingSettingsBox", nullptr, 8, 40, 401, 145, "Clipping settings", 0, false, nullptr),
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
    Control(Kind::Button, "Button1", nullptr, 144, 192, 121, 25, "Apply Clipping", 1, true,
            "ApplyClippingButtonClick"),
};

}  // namespace

extern const formlib::FormDesc ClipFormDesc = {
    "ClipForm", "Clipping", 306, 135, 432, 254, false, formlib::Border::Sizeable, formlib::Placement::Designed, false,
    "MS Sans Serif", -13, 120, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    kComponents, static_cast<int>(sizeof kComponents / sizeof kComponents[0]),
};
