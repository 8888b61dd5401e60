// PainterSelectForm's resource: the painters' names in a list, OK and Cancel below it.
#include "forms/form_descs.h"

namespace {

using formlib::ComponentDesc;
using formlib::Kind;

constexpr ComponentDesc Control(Kind kind, const char *name, int left, int top, int width, int height,
                                const char *caption, int tabOrder) {
    return ComponentDesc{kind, name, nullptr, left, top, width, height, caption, tabOrder, true, true, 0, false, false,
                         nullptr, 0, formlib::Align::None, 0, false, nullptr, nullptr};
}

constexpr ComponentDesc List(const char *name, int left, int top, int width, int height, int itemHeight,
                             int tabOrder) {
    ComponentDesc c = Control(Kind::ListBox, name, left, top, width, height, nullptr, tabOrder);
    c.itemHeight = itemHeight;
    return c;
}

// OK is the dialog's Enter button, Cancel its Esc button.
constexpr ComponentDesc Button(const char *name, int left, int top, const char *caption, int modalResult,
                               int tabOrder) {
    ComponentDesc c = Control(Kind::Button, name, left, top, 65, 25, caption, tabOrder);
    c.modalResult = modalResult;
    c.isDefault = modalResult == formlib::mrOk;
    c.isCancel = modalResult == formlib::mrCancel;
    return c;
}

constexpr ComponentDesc kComponents[] = {
    Control(Kind::Label, "PainterName", 0, 8, 0, 0, "", -1),  // sized to the active painter's name
    List("PaintersList", 0, 32, 369, 217, 16, 0),
    Button("OKButton", 96, 256, "OK", 1, 1),  // modal result OK
    Button("CancelButton", 208, 256, "Cancel", 2, 2),  // modal result Cancel
};

}  // namespace

extern const formlib::FormDesc PainterSelectFormDesc = {
    "PainterSelectForm", "Painters", 193, 136, 384, 322, false, formlib::Border::Sizeable, formlib::Placement::Designed, false,
    "MS Sans Serif", -13, 120, nullptr,
    nullptr, nullptr, "FormShow", nullptr, nullptr, nullptr, nullptr, nullptr,
    kComponents, static_cast<int>(sizeof kComponents / sizeof kComponents[0]),
};
