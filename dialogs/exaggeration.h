// The vertical exaggeration dialog: the factor by which the view stretches the data axis shown upwards.
#pragma once
#include <string>

#include "cubrix.h"
#include "formlib/formlib.h"

// The factors the view takes; anything else is refused.
constexpr double kLeastExaggeration = CUBRIX_LEAST_EXAGGERATION;
constexpr double kGreatestExaggeration = CUBRIX_GREATEST_EXAGGERATION;

class TExaggerationForm : public formlib::TForm {
public:
    explicit TExaggerationForm(formlib::TComponent *Owner);

    // Published components, in their declared order.
    formlib::TLabel *AxisLabel = nullptr;
    formlib::TLabel *FactorLabel = nullptr;
    formlib::TEdit *FactorEdit = nullptr;
    formlib::TButton *OKButton = nullptr;
    formlib::TButton *CancelButton = nullptr;

    // Shows the dialog modally offering factor for the data axis named (X, Y or Z); true, with Factor set, when
    // OK took a factor.
    bool Choose(const std::string &axis, double factor);
    // A text that is no number raises EConvertError naming the field, a factor outside the range an Exception
    // naming the range; the dialog then stays. A factor in range ends the showing with OK.
    void OKButtonClick(formlib::TComponent *Sender);

    // The factor OK last took.
    double Factor = 1;
};

// The factor as the registry and the dialog write it: '.' as decimal point, no more digits than it needs.
std::string ExaggerationText(double factor);
// A text as ExaggerationText writes it (surrounding spaces allowed) into *factor; false, with *factor untouched,
// for any other text or a factor outside the range.
bool ParseExaggeration(const std::string &text, double *factor);
