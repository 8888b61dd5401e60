// The main form's true proportions and vertical exaggeration: the values at each call, the Settings switch and
// the Transform dialog, each choice stored for the next call.
#include "view/proportions.h"

#include <functional>
#include <string>

#include "cubrix.h"
#include "dialogs/exaggeration.h"
#include "runtime/folders.h"
#include "view/main_form.h"

namespace {

const char kAxisNames[] = "XYZ";

void StoreInProductKey(const std::function<void(formlib::TRegistry &)> &write) {
    formlib::TRegistry registry;
    // A product key that cannot be made or written raises, for the error report to say so.
    registry.OpenKey(RegistryKey, true);
    write(registry);
}

}  // namespace

bool ReadTrueAspect() { return ReadProductSwitch(CUBRIX_TRUE_ASPECT_VALUE); }

double ReadExaggeration() {
    formlib::TRegistry registry;
    std::wstring wide;
    bool expandable = false;
    if (!registry.OpenKeyReadOnly(RegistryKey) || !registry.ReadText(CUBRIX_VERTICAL_EXAGGERATION_VALUE, wide, expandable))
        return 1;
    std::string text;
    for (wchar_t c : wide) {
        if (c <= 0 || c > 127) return 1;  // digits, signs, points and spaces are all a factor can have
        text += static_cast<char>(c);
    }
    double factor = 1;
    return ParseExaggeration(text, &factor) ? factor : 1;
}

void TMainForm::SetProportions(bool trueAspect, double exaggeration) {
    const double factor = exaggeration;
    const bool changed = camera_.TrueAspect() != trueAspect || camera_.Exaggeration() != factor;
    const bool fitted = !IsIdentityMatrix(camera_.FitMatrix());
    camera_.SetTrueAspect(trueAspect);
    camera_.SetExaggeration(factor);
    TrueProportions->SetChecked(trueAspect);
    // A fit made for the other proportions would no longer show the bars as fitted.
    if (changed && fitted) FitToBars();
}

void TMainForm::TrueProportionsClick(formlib::TComponent *Sender) {
    const bool on = !camera_.TrueAspect();
    SetProportions(on, camera_.Exaggeration());
    StoreInProductKey([on](formlib::TRegistry &r) { r.WriteDword(CUBRIX_TRUE_ASPECT_VALUE, on ? 1 : 0); });
}

void TMainForm::ExaggerationClick(formlib::TComponent *Sender) {
    const int axis = UpAxisOf(camera_.CoordSystem());
    const std::string name = axis < 0 ? std::string("no axis") : std::string(1, kAxisNames[axis]);
    if (!ExaggerationDialog) return;
    PlaceBeside(ExaggerationDialog);
    const bool chosen = ExaggerationDialog->Choose(name, camera_.Exaggeration());
    places_.Remember(*ExaggerationDialog);
    if (!chosen) return;
    const double factor = ExaggerationDialog->Factor;
    SetProportions(camera_.TrueAspect(), factor);
    StoreInProductKey(
        [factor](formlib::TRegistry &r) { r.WriteString(CUBRIX_VERTICAL_EXAGGERATION_VALUE, ExaggerationText(factor)); });
}
