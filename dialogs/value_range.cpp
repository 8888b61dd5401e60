/*
 * Takes a range of bar values from two edits and hands it to the scene. The check box handler only
 * flips the group box and its contents; the group box's enabled state, not the check mark, then
 * tells Apply whether to set the range or reset it. The scene's filter therefore stays unchanged
 * until Apply is clicked.
 */
#include "dialogs/value_range.h"

#include "dialogs/field_number.h"
#include "forms/form_descs.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TValueRangeForm *f) {
    return {
        formlib::Publish("ValueFilterCheckBoxClick", f, &TValueRangeForm::ValueFilterCheckBoxClick),
        formlib::Publish("ApplyRangeButtonClick", f, &TValueRangeForm::ApplyRangeButtonClick),
    };
}

}  // namespace

TValueRangeForm::TValueRangeForm(formlib::TComponent *Owner, TExtendedCubrix *Scene)
    : formlib::TForm(Owner, ValueRangeFormDesc, PublishedMethods(this)), FilteredScene(Scene) {
    ValueFilterCheckBox = &Get<formlib::TCheckBox>("ValueFilterCheckBox");
    ValueRangeBox = &Get<formlib::TGroupBox>("ValueRangeBox");
    LowestLabel = &Get<formlib::TLabel>("LowestLabel");
    HighestLabel = &Get<formlib::TLabel>("HighestLabel");
    LowestEdit = &Get<formlib::TEdit>("LowestEdit");
    HighestEdit = &Get<formlib::TEdit>("HighestEdit");
    ApplyRangeButton = &Get<formlib::TButton>("ApplyRangeButton");
    AfterConstruction();
}

void TValueRangeForm::ValueFilterCheckBoxClick(formlib::TComponent *Sender) {
    // A pure toggle that does not look at the check mark, so the two agree only if they start out
    // in agreement.
    const bool enable = !ValueRangeBox->Enabled();
    ValueRangeBox->SetEnabled(enable);
    formlib::TControl *const inside[] = {LowestLabel, LowestEdit, HighestLabel, HighestEdit};
    for (formlib::TControl *control : inside) control->SetEnabled(enable);
}

void TValueRangeForm::ApplyRangeButtonClick(formlib::TComponent *Sender) {
    TExtendedCubrix *scene = FilteredScene;
    if (!ValueRangeBox->Enabled()) {
        if (scene) scene->ResetValueRange();
        // Leaves before the edits are read, so a bad text in a disabled field does not stop the
        // filter from being switched off.
        return;
    }
    // Both texts are converted before the scene is touched, so an exception leaves the range in
    // force. If both are bad, the lowest is reported.
    const double lowest = FieldNumber(*LowestEdit, LowestLabel->Caption());
    const double highest = FieldNumber(*HighestEdit, HighestLabel->Caption());
    // Equal bounds show the one value; the conversion gives no NaN, so this is the scene's only refusal.
    if (lowest > highest) RefuseOrder(*LowestEdit, LowestLabel->Caption(), *HighestEdit, HighestLabel->Caption(), false);
    if (scene) scene->SetValueRange(lowest, highest);
}

void TValueRangeForm::ShowForScene() {
    // A single filled edit is enough to leave both alone, so a typed range survives reopening. The
    // count check also guards the read of bars[0].
    if (FilteredScene && FilteredScene->count > 0 && LowestEdit->Text().empty() && HighestEdit->Text().empty()) {
        // Both start at the first bar's value, so negative values work as well: 7, -2 and 15 give
        // -2 and 15.
        int32_t lowest = FilteredScene->bars[0]->value, highest = lowest;
        for (uint32_t i = 1; i < FilteredScene->count; ++i) {
            const int32_t value = FilteredScene->bars[i]->value;
            if (value < lowest) lowest = value;
            if (value > highest) highest = value;
        }
        LowestEdit->SetText(formlib::IntToStr(lowest));
        HighestEdit->SetText(formlib::IntToStr(highest));
    }
    Show();
}
