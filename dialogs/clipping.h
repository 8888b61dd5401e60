// The clipping dialog: it hides bars outside a box.
#pragma once
#include "formlib/formlib.h"
#include "scene/scene_builder.h"

class TClipForm : public formlib::TForm {
public:
    // Scene: the scene the dialog clips; none makes Apply read the texts and change nothing.
    TClipForm(formlib::TComponent *Owner, ICubrix *Scene);

    // Published components, in their declared order.
    formlib::TCheckBox *BarClippingCheckBox = nullptr;
    formlib::TGroupBox *ClippingSettingsBox = nullptr;
    formlib::TLabel *Label1 = nullptr;
    formlib::TLabel *Label2 = nullptr;
    formlib::TLabel *Label3 = nullptr;
    formlib::TLabel *Label4 = nullptr;
    formlib::TLabel *Label5 = nullptr;
    formlib::TLabel *Label6 = nullptr;
    formlib::TEdit *minXedit = nullptr;
    formlib::TEdit *maxXedit = nullptr;
    formlib::TEdit *minYedit = nullptr;
    formlib::TEdit *maxYedit = nullptr;
    formlib::TEdit *minZedit = nullptr;
    formlib::TEdit *maxZedit = nullptr;
    formlib::TButton *Button1 = nullptr;

    // Enables or disables the group box with its labels and edits, by the group box's current state.
    void BarClippingCheckBoxClick(formlib::TComponent *Sender);
    // Disabled settings reset the clipping; enabled ones set the box. A text that is no number raises
    // EConvertError naming its field, a minimum not below its maximum an Exception naming both; then nothing
    // is applied.
    void ApplyClippingButtonClick(formlib::TComponent *Sender);

private:
    ICubrix *ClippedScene = nullptr;
};
