// The colour legend's resource: a tool window with no controls, its rows drawn by the form itself.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

constexpr FormDesc Desc() {
    // The size is a start: the window takes the size of its rows when it shows them.
    FormDesc d = Form("ColourLegend", "Colour legend", 240, 160, 200, 120, Border::SizeToolWin,
                      Placement::DefaultPosOnly);
    d.stayOnTop = true;
    d.onPaint = "FormPaint";
    return d;
}

}  // namespace

extern const formlib::FormDesc ColourLegendDesc = Desc();
