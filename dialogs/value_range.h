// The value range dialog: it hides the bars whose value lies outside a range.
#pragma once
#include "dialogs/value_units.h"
#include "formlib/formlib.h"
#include "scene/extended_cubrix.h"

class TValueRangeForm : public formlib::TForm {
public:
    // Scene: the scene the dialog filters; none makes Apply read the texts and change nothing.
    TValueRangeForm(formlib::TComponent *Owner, TExtendedCubrix *Scene);

    // Published components, in their declared order.
    formlib::TCheckBox *ValueFilterCheckBox = nullptr;
    formlib::TGroupBox *ValueRangeBox = nullptr;
    formlib::TLabel *LowestLabel = nullptr;
    formlib::TLabel *HighestLabel = nullptr;
    formlib::TEdit *LowestEdit = nullptr;
    formlib::TEdit *HighestEdit = nullptr;
    formlib::TButton *ApplyRangeButton = nullptr;

    // Enables or disables the group box with its labels and edits, by the group box's current state.
    void ValueFilterCheckBoxClick(formlib::TComponent *Sender);
    // Disabled settings switch the filter off; enabled ones set the range, both bounds included. A text that
    // is no number raises EConvertError naming its field, a smallest value above the largest an Exception
    // naming both; then nothing is applied.
    void ApplyRangeButtonClick(formlib::TComponent *Sender);
    // Shows the dialog; while both edits are empty they are given the smallest and largest value of the
    // scene's bars, so a first look tells what there is.
    void ShowForScene();
    // Values in their units: the edits hold physical values and the group box names the unit. Bounds typed
    // are taken to the nearest integer step, so a value typed as a window shows it includes its bars; under
    // a power of ten a bound at or below 0 raises an Exception naming its field. A change of units writes
    // the range in force in the new units, or empties the edits when none is.
    void SetUnits(const TValueUnits &Units);

private:
    double Bound(const formlib::TEdit &edit, const formlib::TLabel &label) const;
    TExtendedCubrix *FilteredScene = nullptr;
    TValueUnits units_;
};
