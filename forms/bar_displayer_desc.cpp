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

constexpr ComponentDesc kComponents[] = {
    ComponentDesc{Kind::Panel, "Panel1", nullptr, 183, 0, 181, 237, "", 0, true, true, 0, false, false, nullptr, 0,
                  formlib::Align::Right, 0, false, nullptr, nullptr},
    Label("Label1", 8, 8, "BAR INFORMATION"),
    Label("Label2", 16, 40, "minX = "),
    Label("Label3", 16, 64, "minY = "),
    Label("Label4", 16, 88, "minZ = "),
    Label("Label5", 16, 112, "maxX = "),
    Label("Label6", 16, 136, "maxY = "),
    Label("Label7", 16, 160, "maxZ = "),
    Label("minXvalue", 104, 40, "Unknown"),
    Label("minYvalue", 104, 64, "Unknown"),
    Label("minZvalue", 104, 88, "Unknown"),
    Label("maxXvalue", 104, 112, "Unknown"),
    Label("maxYvalue", 104, 136, "Unknown"),
    Label("maxZvalue", 104, 160, "Unknown"),
    Label("Label8", 16, 184, "conductivity = "),
    Label("condvalue", 104, 184, "Unknown"),
    Label("Label10", 16, 208, "index = "),
    Label("indvalue", 104, 208, "Unknown"),
};

}  // namespace

extern const formlib::FormDesc BarDisplayerDesc = {
    "BarDisplayer", "Selected bar information",
    215, 151, 372, 272, false,  // outer size; Windows chooses the place
    formlib::Border::SizeToolWin, formlib::Placement::DefaultPosOnly, true,
    "MS Sans Serif", -13, 120,
    nullptr,
    "FormCreate", "FormDestroy", nullptr, nullptr, nullptr, nullptr, "FormPaint", "FormResize",
    kComponents, static_cast<int>(sizeof kComponents / sizeof kComponents[0]),
};
