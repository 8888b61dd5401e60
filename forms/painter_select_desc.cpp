// PainterSelectForm's resource: the painters' names in a list, OK and Cancel below it.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

// OK is the dialog's Enter button, Cancel its Esc button.
constexpr ComponentDesc Button(const char *name, int left, const char *caption, TModalResult result, int tabOrder) {
    return Ends(Control(Kind::Button, name, nullptr, left, 256, 65, 25, caption, tabOrder), result, result == mrOk,
                result == mrCancel);
}

constexpr ComponentDesc kComponents[] = {
    Control(Kind::Label, "PainterName", nullptr, 0, 8, 0, 0, ""),  // sized to the active painter's name
    WithItemHeight(Control(Kind::ListBox, "PaintersList", nullptr, 0, 32, 369, 217, nullptr, 0), 16),
    Button("OKButton", 96, "OK", mrOk, 1),
    Button("CancelButton", 208, "Cancel", mrCancel, 2),
};

constexpr FormDesc Desc() {
    FormDesc d = Form("PainterSelectForm", "Painters", 193, 136, 384, 322, Border::Sizeable, Placement::Designed);
    d.onShow = "FormShow";
    return WithComponents(d, kComponents);
}

}  // namespace

extern const formlib::FormDesc PainterSelectFormDesc = Desc();
