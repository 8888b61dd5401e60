// The value range dialog: it hides the bars whose value lies outside a range.
#pragma once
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

private:
    TExtendedCubrix *FilteredScene = nullptr;
};
