// ValueRangeForm's resource, at the screen's top left out of the view's way: the switch, the smallest and
// largest value to show in a group box, and the button that applies them.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

// Inside the group box everything starts disabled, as the group box does.
constexpr ComponentDesc RangeLabel(const char *name, int top, const char *caption) {
    return StartsDisabled(Control(Kind::Label, name, "ValueRangeBox", 24, top, 0, 0, caption));
}
constexpr ComponentDesc RangeEdit(const char *name, int top, int tabOrder) {
    return StartsDisabled(Control(Kind::Edit, name, "ValueRangeBox", 144, top, 137, 24, "", tabOrder));
}

constexpr ComponentDesc kComponents[] = {
    Clicks(Control(Kind::CheckBox, "ValueFilterCheckBox", nullptr, 8, 16, 241, 17, "Show only values in a range", 2),
           "ValueFilterCheckBoxClick"),
    StartsDisabled(Control(Kind::GroupBox, "ValueRangeBox", nullptr, 8, 40, 305, 105, "Values to show", 0)),
    RangeLabel("LowestLabel", 36, "smallest value"),
    RangeLabel("HighestLabel", 72, "largest value"),
    RangeEdit("LowestEdit", 32, 0),
    RangeEdit("HighestEdit", 68, 1),
    Clicks(Control(Kind::Button, "ApplyRangeButton", nullptr, 96, 152, 129, 25, "Apply Range", 1),
           "ApplyRangeButtonClick"),
};

}  // namespace

extern const formlib::FormDesc ValueRangeFormDesc = WithComponents(
    Form("ValueRangeForm", "Value range", 16, 16, 336, 215, Border::Dialog, Placement::Designed), kComponents);
