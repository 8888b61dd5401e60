// The main form's slice: the menu command that opens its dialog, and the keys that step its plane.
#include "dialogs/slice.h"
#include "view/main_form.h"

void TMainForm::SliceBarsClick(formlib::TComponent *Sender) {
    PlaceBeside(SliceForm);
    if (SliceForm) SliceForm->ShowForScene();
}

bool TMainForm::SliceKey(WPARAM key) {
    if (key != VK_PRIOR && key != VK_NEXT) return false;
    // While the slice is off the keys do nothing, as before there was a slice.
    if (SceneBuilder && SceneBuilder->StepSlice(key == VK_PRIOR ? 1 : -1) && SliceForm) SliceForm->FollowScene();
    return true;
}
