// ExaggerationDialog's resource: which axis the factor stretches, the factor, OK and Cancel.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

constexpr ComponentDesc kComponents[] = {
    Control(Kind::Label, "AxisLabel", nullptr, 16, 16, 0, 0, ""),  // sized to the axis it names
    Control(Kind::Label, "FactorLabel", nullptr, 16, 52, 0, 0, "factor"),
    Control(Kind::Edit, "FactorEdit", nullptr, 96, 48, 129, 24, "", 0),
    // OK checks the factor first: it ends the showing itself, only for a factor it takes.
    Clicks(Ends(Control(Kind::Button, "OKButton", nullptr, 40, 92, 75, 25, "OK", 1), mrNone, true), "OKButtonClick"),
    Ends(Control(Kind::Button, "CancelButton", nullptr, 144, 92, 75, 25, "Cancel", 2), mrCancel, false, true),
};

constexpr FormDesc Desc() {
    FormDesc d = Form("ExaggerationDialog", "Vertical exaggeration", 0, 0, 260, 132, Border::Dialog,
                      Placement::ScreenCenter);
    d.sizeIsClient = true;
    return WithComponents(d, kComponents);
}

}  // namespace

extern const formlib::FormDesc ExaggerationDialogDesc = Desc();
