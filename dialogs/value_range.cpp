/*
 * Lets the user limit the bars shown to a range of values, typed as plain numbers or, while units
 * are on, as physical values. Apply reads both edits through Bound, checks their order and hands
 * the scene a range in its own integer steps, converting through units_ when needed. SetUnits and
 * ShowForScene go the other way and write the scene's range or its bars' extremes into the edits.
 * The scene pointer may be null, and each use of it is guarded.
 */
#include "dialogs/value_range.h"

#include <cmath>

#include "dialogs/field_number.h"
#include "formlib/number_text.h"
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
    // The new state comes from the group box, not from the check mark, so the two have to agree
    // when the form is created.
    const bool enable = !ValueRangeBox->Enabled();
    ValueRangeBox->SetEnabled(enable);
    formlib::TControl *const inside[] = {LowestLabel, LowestEdit, HighestLabel, HighestEdit};
    for (formlib::TControl *control : inside) control->SetEnabled(enable);
}

void TValueRangeForm::ApplyRangeButtonClick(formlib::TComponent *Sender) {
    TExtendedCubrix *scene = FilteredScene;
    if (!ValueRangeBox->Enabled()) {
        if (scene) scene->ResetValueRange();
        return;
    }
    // Both bounds are read before anything is applied, so an error in either leaves the scene's
    // range unchanged.
    const double lowest = Bound(*LowestEdit, *LowestLabel);
    const double highest = Bound(*HighestEdit, *HighestLabel);
    // Equal bounds show the one value; the conversion gives no NaN, so this is the scene's only refusal.
    if (lowest > highest) RefuseOrder(*LowestEdit, LowestLabel->Caption(), *HighestEdit, HighestLabel->Caption(), false);
    if (!scene) return;
    // Without units the bounds go to the scene as typed, fractions included.
    if (!units_.on) {
        scene->SetValueRange(lowest, highest);
        return;
    }
    // The nearest steps, inside the 32-bit range the values have.
    auto step = [](double position) {
        // The limits are tested before rounding, so huge or infinite positions end at the nearest
        // 32-bit limit. Otherwise halves round upwards: 2.4 gives 2, 2.5 gives 3 and -2.5 gives
        // -2.
        if (position >= 2147483647.0) return 2147483647.0;
        if (position <= -2147483648.0) return -2147483648.0;
        return std::floor(position + 0.5);
    };
    scene->SetValueRange(step(units_.Position(lowest)), step(units_.Position(highest)));
}

double TValueRangeForm::Bound(const formlib::TEdit &edit, const formlib::TLabel &label) const {
    const double value = FieldNumber(edit, label.Caption());
    // A logarithmic mapping has no position for zero or a negative number, so such a bound is
    // stopped before Position is called.
    if (units_.on && units_.mapping.log10 && !(value > 0))
        throw formlib::Exception(label.Caption() + ": '" + formlib::number_text::ShortPrinted(edit.Text()) +
                                 "' is not above 0");
    return value;
}

void TValueRangeForm::SetUnits(const TValueUnits &Units) {
    // Setting the same units again must not overwrite bounds the user is typing.
    if (Units == units_) return;
    units_ = Units;
    ValueRangeBox->SetCaption("Values to show" + (units_.on && !units_.unit.empty() ? " (" + units_.unit + ")"
                                                                                    : std::string()));
    const char sep = formlib::DecimalSeparator();
    if (FilteredScene && FilteredScene->ValueFilterOn()) {
        auto whole = [](double v) {
            // Clamped first, because casting a double outside the range of int32_t is undefined.
            return static_cast<int32_t>(v < -2147483648.0 ? -2147483648.0 : v > 2147483647.0 ? 2147483647.0 : v);
        };
        // The bars have integer values, so the lower bound is rounded up and the upper one down: a
        // range of 2.5 to 7.5 is written as steps 3 to 7, which covers the same bars.
        LowestEdit->SetText(ValueNumberText(units_, whole(std::ceil(FilteredScene->ValueRangeLowest())), sep));
        HighestEdit->SetText(ValueNumberText(units_, whole(std::floor(FilteredScene->ValueRangeHighest())), sep));
    } else {
        LowestEdit->SetText(std::string());
        HighestEdit->SetText(std::string());
    }
}

void TValueRangeForm::ShowForScene() {
    // Text in either edit stops the fill, so a bound already typed is not replaced. The count test
    // has to precede the read of bars[0].
    if (FilteredScene && FilteredScene->count > 0 && LowestEdit->Text().empty() && HighestEdit->Text().empty()) {
        // Both extremes start from the first bar, not from 0; otherwise bars from 5 to 9 would be
        // offered as 0 to 9.
        int32_t lowest = FilteredScene->bars[0]->value, highest = lowest;
        for (uint32_t i = 1; i < FilteredScene->count; ++i) {
            const int32_t value = FilteredScene->bars[i]->value;
            if (value < lowest) lowest = value;
            if (value > highest) highest = value;
        }
        const char sep = formlib::DecimalSeparator();
        LowestEdit->SetText(units_.on ? ValueNumberText(units_, lowest, sep) : formlib::IntToStr(lowest));
        HighestEdit->SetText(units_.on ? ValueNumberText(units_, highest, sep) : formlib::IntToStr(highest));
    }
    Show();
}
