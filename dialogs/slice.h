// The slice dialog: it shows only the bars a plane across one data axis cuts.
#pragma once
#include <string>

#include "formlib/formlib.h"
#include "scene/extended_cubrix.h"

// "X", "Y" or "Z" for axis 0, 1 or 2.
const char *SliceAxisName(int axis);
// The coordinate in the fewest digits that give the same 32-bit float back, with the locale's separator.
std::string SliceCoordinateText(float at);
// What the view shows while the slice is on, e.g. "Slice Z = 12.5"; empty while it is off.
std::string SliceCaption(const TExtendedCubrix &scene);

class TSliceForm : public formlib::TForm {
public:
    // Scene: the scene the dialog slices; none makes Apply read the texts and change nothing.
    TSliceForm(formlib::TComponent *Owner, TExtendedCubrix *Scene);

    // Published components, in their declared order.
    formlib::TCheckBox *SliceCheckBox = nullptr;
    formlib::TGroupBox *SliceBox = nullptr;
    formlib::TLabel *AxisLabel = nullptr;
    formlib::TListBox *AxisList = nullptr;
    formlib::TLabel *CoordinateLabel = nullptr;
    formlib::TEdit *CoordinateEdit = nullptr;
    formlib::TButton *ApplySliceButton = nullptr;

    // Enables or disables the group box with what it holds, by the group box's current state.
    void SliceCheckBoxClick(formlib::TComponent *Sender);
    // Disabled settings switch the slice off; enabled ones put the plane at the typed coordinate along the
    // chosen axis. A text that is no number raises EConvertError naming the field, a coordinate where no bar
    // lies along the axis an Exception naming the bars' extent; then nothing is applied.
    void ApplySliceButtonClick(formlib::TComponent *Sender);
    // Shows the dialog with the slice in force; with none and an empty coordinate, the middle of the first
    // cell along the chosen axis is offered.
    void ShowForScene();
    // The coordinate field follows a slice stepped from the view.
    void FollowScene();

private:
    TExtendedCubrix *SlicedScene = nullptr;
};
