#include "dialogs/clipping.h"

#include <cfloat>
#include <cmath>

#include "dialogs/field_number.h"
#include "forms/form_descs.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TClipForm *f) {
    return {
        formlib::Publish("BarClippingCheckBoxClick", f, &TClipForm::BarClippingCheckBoxClick),
        formlib::Publish("ApplyClippingButtonClick", f, &TClipForm::ApplyClippingButtonClick),
    };
}

// Beyond the single range the nearest single is the infinity of that sign; a plain conversion would be undefined.
float ToSingle(double value) {
    if (value > FLT_MAX) return INFINITY;
    if (value < -FLT_MAX) return -INFINITY;
    return static_cast<float>(value);
}

// The field is named by its label's caption, as the user sees it.
float Bound(const formlib::TEdit *edit, const formlib::TLabel *label) {
    return ToSingle(FieldNumber(*edit, label->Caption()));
}

}  // namespace

TClipForm::TClipForm(formlib::TComponent *Owner, ICubrix *Scene)
    : formlib::TForm(Owner, ClipFormDesc, PublishedMethods(this)), ClippedScene(Scene) {
    BarClippingCheckBox = &Get<formlib::TCheckBox>("BarClippingCheckBox");
    ClippingSettingsBox = &Get<formlib::TGroupBox>("ClippingSettingsBox");
    Label1 = &Get<formlib::TLabel>("Label1");
    Label2 = &Get<formlib::TLabel>("Label2");
    Label3 = &Get<formlib::TLabel>("Label3");
    Label4 = &Get<formlib::TLabel>("Label4");
    Label5 = &Get<formlib::TLabel>("Label5");
    Label6 = &Get<formlib::TLabel>("Label6");
    minXedit = &Get<formlib::TEdit>("minXedit");
    maxXedit = &Get<formlib::TEdit>("maxXedit");
    minYedit = &Get<formlib::TEdit>("minYedit");
    maxYedit = &Get<formlib::TEdit>("maxYedit");
    minZedit = &Get<formlib::TEdit>("minZedit");
    maxZedit = &Get<formlib::TEdit>("maxZedit");
    Button1 = &Get<formlib::TButton>("Button1");
    AfterConstruction();
}

void TClipForm::BarClippingCheckBoxClick(formlib::TComponent *Sender) {
    const bool enable = !ClippingSettingsBox->Enabled();
    ClippingSettingsBox->SetEnabled(enable);
    formlib::TControl *const inside[] = {Label1, minXedit, Label2, maxXedit, Label3, minYedit,
                                         Label4, maxYedit, Label5, minZedit, Label6, maxZedit};
    for (formlib::TControl *control : inside) control->SetEnabled(enable);
}

void TClipForm::ApplyClippingButtonClick(formlib::TComponent *Sender) {
    ICubrix *scene = ClippedScene;
    if (!ClippingSettingsBox->Enabled()) {
        if (scene) scene->ResetClipping();
        return;
    }
    // Read in this order, so the first text that is no number is the one reported.
    const float minX = Bound(minXedit, Label1);
    const float minY = Bound(minYedit, Label3);
    const float minZ = Bound(minZedit, Label5);
    const float maxX = Bound(maxXedit, Label2);
    const float maxY = Bound(maxYedit, Label4);
    const float maxZ = Bound(maxZedit, Label6);
    // The box the scene would refuse is reported at its first empty axis; the clipping in force stays.
    const struct {
        float min, max;
        const formlib::TEdit *minEdit, *maxEdit;
        const formlib::TLabel *minLabel, *maxLabel;
    } axes[] = {{minX, maxX, minXedit, maxXedit, Label1, Label2},
                {minY, maxY, minYedit, maxYedit, Label3, Label4},
                {minZ, maxZ, minZedit, maxZedit, Label5, Label6}};
    for (const auto &a : axes)
        if (a.min >= a.max) RefuseOrder(*a.minEdit, a.minLabel->Caption(), *a.maxEdit, a.maxLabel->Caption(), true);
    if (scene) scene->SetClipping(minX, minY, minZ, maxX, maxY, maxZ);
}
