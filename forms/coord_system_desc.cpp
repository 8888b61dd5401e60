// CoordSystemDialog's resource: the axis sketch, six direction buttons around it, Apply and Cancel below.
#include "forms/form_descs.h"

namespace {

using formlib::ComponentDesc;
using formlib::Kind;

constexpr ComponentDesc Control(Kind kind, const char *name, int left, int top, int width, int height,
                                const char *caption, int tabOrder, const char *onClick) {
    return ComponentDesc{kind, name, nullptr, left, top, width, height, caption, tabOrder, true, true, 0, false,
                         false, onClick, 0, formlib::Align::None, 0, false, nullptr, nullptr};
}

constexpr ComponentDesc Image(const char *name, int left, int top, int width, int height) {
    ComponentDesc c = Control(Kind::Image, name, left, top, width, height, nullptr, -1, nullptr);
    c.transparent = true;
    return c;
}

constexpr ComponentDesc DialogButton(const char *name, int left, const char *caption, int modalResult,
                                     bool isDefault, bool isCancel, int tabOrder) {
    ComponentDesc c = Control(Kind::Button, name, left, 217, 75, 25, caption, tabOrder, nullptr);
    c.modalResult = modalResult;
    c.isDefault = isDefault;
    c.isCancel = isCancel;
    return c;
}

constexpr ComponentDesc Direction(const char *name, int left, int top, int tabOrder, const char *onClick) {
    return Control(Kind::Button, name, left, top, 49, 25, "", tabOrder, onClick);
}

constexpr ComponentDesc kComponents[] = {
    Image("CSImage", 112, 32, 177, 153),
    DialogButton("Apply", 108, "Apply", 1, true, false, 0),     // modal result OK
    DialogButton("Button2", 212, "Cancel", 2, false, true, 1),  // modal result Cancel
    Direction("UpDirection", 176, 0, 2, "UpDirectionClick"),
    Direction("DownDirection", 176, 184, 3, "DownDirectionClick"),
    Direction("LeftDirection", 64, 96, 4, "LeftDirectionClick"),
    Direction("RightDirection", 288, 96, 5, "RightDirectionClick"),
    Direction("LDDirection", 64, 184, 6, "LDDirectionClick"),
    Direction("RUDirection", 288, 0, 7, "RUDirectionClick"),
};

}  // namespace

extern const formlib::FormDesc CoordSystemDialogDesc = {
    "CoordSystemDialog", "Change coordinate system", 0, 0, 394, 248, true, formlib::Border::Dialog, formlib::Placement::ScreenCenter, false,
    "MS Sans Serif", -13, 120, nullptr,
    nullptr, nullptr, "FormShow", nullptr, nullptr, nullptr, nullptr, nullptr,
    kComponents, static_cast<int>(sizeof kComponents / sizeof kComponents[0]),
};
