/*
 * Lets the user put a slicing plane across one data axis of a scene, and words the slice for
 * display. The check box enables or disables the settings, and nothing reaches the scene until
 * Apply, which either resets the slice or checks the coordinate against the scene's bar faces and
 * sets it. In the other direction, ShowForScene and FollowScene copy the slice in force back into
 * the controls. The scene pointer may be null, and each use of it is guarded.
 */
#include "dialogs/slice.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dialogs/field_number.h"
#include "formlib/number_text.h"
#include "forms/form_descs.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TSliceForm *f) {
    return {
        formlib::Publish("SliceCheckBoxClick", f, &TSliceForm::SliceCheckBoxClick),
        formlib::Publish("ApplySliceButtonClick", f, &TSliceForm::ApplySliceButtonClick),
    };
}

constexpr int kStartAxis = 2;  // Z: depth slices are the common first look

}  // namespace

const char *SliceAxisName(int axis) { return axis == 0 ? "X" : axis == 1 ? "Y" : "Z"; }

// Tries 6 to 9 significant digits and stops at the first text that reads back as the same float.
// 0.1 passes at 6 digits, while 16777215 needs 8, since 7 digits give 16777220. Nine digits are
// enough for any finite 32-bit float.
std::string SliceCoordinateText(float at) {
    char text[40];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(at));
        if (static_cast<float>(std::strtod(text, nullptr)) == at) break;
    }
    // The short text is converted, not at itself: widened to double, the float nearest 0.1 is
    // about 0.1000000015 and would show its extra digits.
    return formlib::FloatToStr(std::strtod(text, nullptr));
}

std::string SliceCaption(const TExtendedCubrix &scene) {
    if (!scene.SliceOn()) return std::string();
    return std::string("Slice ") + SliceAxisName(scene.SliceAxis()) + " = " + SliceCoordinateText(scene.SliceAt());
}

TSliceForm::TSliceForm(formlib::TComponent *Owner, TExtendedCubrix *Scene)
    : formlib::TForm(Owner, SliceFormDesc, PublishedMethods(this)), SlicedScene(Scene) {
    SliceCheckBox = &Get<formlib::TCheckBox>("SliceCheckBox");
    SliceBox = &Get<formlib::TGroupBox>("SliceBox");
    AxisLabel = &Get<formlib::TLabel>("AxisLabel");
    AxisList = &Get<formlib::TListBox>("AxisList");
    CoordinateLabel = &Get<formlib::TLabel>("CoordinateLabel");
    CoordinateEdit = &Get<formlib::TEdit>("CoordinateEdit");
    ApplySliceButton = &Get<formlib::TButton>("ApplySliceButton");
    // Items are added in axis order, so an item's index is used directly as the axis number.
    for (int axis = 0; axis < 3; ++axis) AxisList->AddItem(SliceAxisName(axis));
    AxisList->SetItemIndex(kStartAxis);
    AfterConstruction();
}

void TSliceForm::SliceCheckBoxClick(formlib::TComponent *Sender) {
    // The check mark itself is not read, so the form has to start with the check box and the group
    // box in agreement. The Apply button is left out of the list below because a click on it with
    // the settings disabled is what switches the slice off.
    const bool enable = !SliceBox->Enabled();
    SliceBox->SetEnabled(enable);
    formlib::TControl *const inside[] = {AxisLabel, AxisList, CoordinateLabel, CoordinateEdit};
    for (formlib::TControl *control : inside) control->SetEnabled(enable);
}

void TSliceForm::ApplySliceButtonClick(formlib::TComponent *Sender) {
    TExtendedCubrix *scene = SlicedScene;
    if (!SliceBox->Enabled()) {
        if (scene) scene->ResetSlice();
        return;
    }
    // ItemIndex is negative when no item is selected; Z is then taken.
    const int axis = AxisList->ItemIndex() < 0 ? kStartAxis : AxisList->ItemIndex();
    const std::string field = CoordinateLabel->Caption();
    // Rounded as the import rounds the bars' bounds, so a typed face is the face itself.
    const float at = static_cast<float>(FieldNumber(*CoordinateEdit, field));
    if (!scene) return;
    // The test below relies on faces in ascending order. With faces at 0, 10 and 20, the
    // coordinates 0 and 19.5 are taken, -1 and 20 refused. The size is tested first because front
    // and back need a vector that is not empty.
    const std::vector<float> &faces = scene->SliceFaces(axis);
    // Only a plane that can cut a bar is taken: the lowest face up to, not at, the highest (a plane on a
    // face shows the cell above it).
    if (faces.size() < 2 || !(faces.front() <= at && at < faces.back())) {
        const std::string typed = formlib::number_text::ShortPrinted(CoordinateEdit->Text());
        const std::string where = faces.size() < 2 ? std::string("there are none along ") + SliceAxisName(axis)
                                                   : std::string("along ") + SliceAxisName(axis) + " they lie from " +
                                                         SliceCoordinateText(faces.front()) + " to below " +
                                                         SliceCoordinateText(faces.back());
        throw formlib::Exception(field + " (" + typed + ") cuts no bar: " + where);
    }
    scene->SetSlice(axis, at);
}

void TSliceForm::ShowForScene() {
    if (SlicedScene && SlicedScene->SliceOn()) {
        AxisList->SetItemIndex(SlicedScene->SliceAxis());
        FollowScene();
    } else if (SlicedScene && CoordinateEdit->Text().empty()) {
        // A coordinate already in the edit is kept; only an empty one gets an offer.
        const int axis = AxisList->ItemIndex() < 0 ? kStartAxis : AxisList->ItemIndex();
        const std::vector<float> &faces = SlicedScene->SliceFaces(axis);
        // Faces at 0 and 10 offer 5. With fewer than two faces there is no cell, and the edit
        // stays empty.
        if (faces.size() >= 2) CoordinateEdit->SetText(SliceCoordinateText(faces[0] + (faces[1] - faces[0]) / 2));
    }
    Show();
}

void TSliceForm::FollowScene() {
    // With the slice off, the text in the edit is left as it is.
    if (SlicedScene && SlicedScene->SliceOn()) CoordinateEdit->SetText(SliceCoordinateText(SlicedScene->SliceAt()));
}
