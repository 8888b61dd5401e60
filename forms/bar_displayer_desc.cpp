// BarDisplayer's resource: the drawing area on the left, the panel of labels on the right.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

// Labels take the size of their captions (width 0).
constexpr ComponentDesc Label(const char *name, int left, int top, const char *caption) {
    return Control(Kind::Label, name, "Panel1", left, top, 0, 0, caption);
}

// The value column starts clear of the longest caption, "conductivity = ", and the panel holds the longest
// value, a bound such as -1.17549435082229E-38, whole.
constexpr int kValueLeft = 120;

constexpr ComponentDesc kComponents[] = {
    Aligned(Control(Kind::Panel, "Panel1", nullptr, 183, 0, 290, 237, "", 0), Align::Right),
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

constexpr FormDesc Desc() {
    // Outer size (the drawing area keeps its 183 pixels beside the panel); Windows chooses the place.
    FormDesc d = Form("BarDisplayer", "Selected bar information", 215, 151, 481, 272, Border::SizeToolWin,
                      Placement::DefaultPosOnly);
    d.stayOnTop = true;
    d.onCreate = "FormCreate";
    d.onDestroy = "FormDestroy";
    d.onPaint = "FormPaint";
    d.onResize = "FormResize";
    return WithComponents(d, kComponents);
}

}  // namespace

extern const formlib::FormDesc BarDisplayerDesc = Desc();
