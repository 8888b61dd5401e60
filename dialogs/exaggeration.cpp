/*
 * Lets the user choose one factor in a modal dialog, and turns such factors into text and back.
 * Choose fills the edit, runs the dialog and reports whether it ended with OK. The OK handler
 * stores Factor before it sets ModalResult, so Factor is the accepted number once Choose returns
 * true. The handler and ParseExaggeration hold their numbers to the same InRange test.
 */
#include "dialogs/exaggeration.h"

#include <locale>
#include <sstream>

#include "dialogs/field_number.h"
#include "formlib/number_text.h"
#include "forms/form_descs.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TExaggerationForm *f) {
    return {formlib::Publish("OKButtonClick", f, &TExaggerationForm::OKButtonClick)};
}

// Both ends are allowed; a NaN fails the comparison and is refused.
bool InRange(double factor) { return factor >= kLeastExaggeration && factor <= kGreatestExaggeration; }

}  // namespace

TExaggerationForm::TExaggerationForm(formlib::TComponent *Owner)
    : formlib::TForm(Owner, ExaggerationDialogDesc, PublishedMethods(this)) {
    AxisLabel = &Get<formlib::TLabel>("AxisLabel");
    FactorLabel = &Get<formlib::TLabel>("FactorLabel");
    FactorEdit = &Get<formlib::TEdit>("FactorEdit");
    OKButton = &Get<formlib::TButton>("OKButton");
    CancelButton = &Get<formlib::TButton>("CancelButton");
    AfterConstruction();
}

bool TExaggerationForm::Choose(const std::string &axis, double factor) {
    AxisLabel->SetCaption("Axis shown upwards: " + axis);
    FactorEdit->SetText(ExaggerationText(factor));
    return ShowModal() == formlib::mrOk;
}

void TExaggerationForm::OKButtonClick(formlib::TComponent *Sender) {
    const double factor = FieldNumber(*FactorEdit, FactorLabel->Caption());
    if (!InRange(factor))
        throw formlib::Exception(FactorLabel->Caption() + " (" + formlib::number_text::ShortPrinted(FactorEdit->Text()) +
                                 ") must be from " + ExaggerationText(kLeastExaggeration) + " to " +
                                 ExaggerationText(kGreatestExaggeration));
    Factor = factor;
    ModalResult = formlib::mrOk;
}

std::string ExaggerationText(double factor) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Fifteen significant digits keep 0.1 as "0.1" instead of "0.10000000000000001", and the
    // default format drops trailing zeros, so 2.0 becomes "2".
    text.precision(15);
    text << factor;
    return text.str();
}

bool ParseExaggeration(const std::string &text, double *factor) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value)) return false;
    in >> std::ws;
    // Only spaces may follow the number: "2 " reaches the end, "2x" stops at the x and is refused.
    if (!in.eof() || !InRange(value)) return false;
    *factor = value;
    return true;
}
