// BarDisplayer's resource: the drawing area on the left, the panel of labels on the right.
#include "forms/form_descs.h"

namespace {

using formlib::ComponentDesc;
using formlib::Kind;

// Labels take the size of their captions (width 0).
constexpr ComponentDesc Label(const char *name, int left, int top, const char *caption) {
    return ComponentDesc{Kind::Label, name, "Panel1", left, top, 0, 0, caption, -1, true, true, 0, false, false,
                         nullptr, 0, formlib::Align::None, 0, false, nullptr, nullptr};
}

// The value column starts clear of the longest caption, "conductivity = ", and the panel holds the longest
// value, a bound such as -1.17549435082229E-38, whole.
constexpr int kValueLeft = 120;

constexpr ComponentDesc kComponents[] = {
    ComponentDesc{Kind::Panel, "Panel1", nullptr, 183, 0, 290, 237, "", 0, true, true, 0, false, false, nullptr, 0,
                  formlib::Align::Right, 0, false, nullptr, nullptr},
    Label("Label1", 8, 8, "BAR INFORMATION"),
    Label("Label2", 16, 40, "minX = "),
    Label("Label3", 16, 64, "minY = "),
    Label("Label4", 16, 88, "minZ = "),
    Label("Label5", 16, 112, "maxX = "),
    Label("Label6", 16, 136, "maxY = "),
    Label("Label7", 16, 160, "maxZ = "),
    Label("minXvalue", kValueLeft, 40, "Unknown"),
    Label("minYvalue", kValueLeft, 64, "Unknown"),
    Label("minZvalue", kValueLeft, 88, "Unknown"),
    Label("maxXvalue", kValueLeft, 112, "Unknown"),
    Label("maxYvalue", kValueLeft, 136, "Unknown"),
    Label("maxZvalue", kValueLeft, 160, "Unknown"),
    Label("Label8", 16, 184, "conductivity = "),
    Label("condvalue", kValueLeft, 184, "Unknown"),
    Label("Label10", 16, 208, "index = "),
    Label("indvalue", kValueLeft, 208, "Unknown"),
};

}  // namespace

extern const formlib::FormDesc BarDisplayerDesc = {
    "BarDisplayer", "Selected bar information",
    215, 151, 481, 272, false,  // outer size; Windows chooses the place; the drawing area is 183 wide
    formlib::Border::SizeToolWin, formlib::Placement::DefaultPosOnly, true,
    "MS Sans Serif", -13, 120,
    nullptr,
    "FormCreate", "FormDestroy", nullptr, nullptr, nullptr, nullptr, "FormPaint", "FormResize",
    kComponents, static_cast<int>(sizeof kComponents / sizeof kComponents[0]),
};
