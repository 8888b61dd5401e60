/*
 * Fits the camera to the box around the drawn bars, for the menu or another caller; without a
 * scene or bounds the camera stays as it was.
 */
#include "view/framing.h"

#include "cubrix.h"
#include "runtime/folders.h"
#include "view/main_form.h"

bool ReadFitToBars() { return ReadProductSwitch(CUBRIX_FIT_TO_BARS_VALUE); }

void TMainForm::FitToBars() {
    float lo[3], hi[3];
    if (!SceneBuilder || !SceneBuilder->DrawnBounds(lo, hi)) return;
    // Fitted for the view's shape of now (true proportions).
    camera_.SetWindow({Width(), Height(), ClientWidth(), ClientHeight()});
    camera_.Fit(lo, hi);
}

void TMainForm::MenuTFitToBarsClick(formlib::TComponent *Sender) { FitToBars(); }
