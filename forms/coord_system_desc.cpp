// CoordSystemDialog's resource: the axis sketch, six direction buttons around it, Apply and Cancel below.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

// Describes the coordinate system dialog as constant data: an image ringed by six direction
// buttons, with Apply and Cancel in a row below. The direction buttons name click handlers, while
// the lower two carry a modal result instead.
constexpr ComponentDesc DialogButton(const char *name, int left, const char *caption, int tabOrder) {
    return Control(Kind::Button, name, nullptr, left, 217, 75, 25, caption, tabOrder);
}

constexpr ComponentDesc Direction(const char *name, int left, int top, int tabOrder, const char *onClick) {
    return Clicks(Control(Kind::Button, name, nullptr, left, top, 49, 25, "", tabOrder), onClick);
}

// The buttons meet the image's edges: it spans 112 to 289 across, LeftDirection ends at 64 + 49 =
// 113 and RightDirection starts at 288.
constexpr ComponentDesc kComponents[] = {
    Transparent(Control(Kind::Image, "CSImage", nullptr, 112, 32, 177, 153)),
    Ends(DialogButton("Apply", 108, "Apply", 0), mrOk, true, false),
    Ends(DialogButton("Button2", 212, "Cancel", 1), mrCancel, false, true),
    Direction("UpDirection", 176, 0, 2, "UpDirectionClick"),
    Direction("DownDirection", 176, 184, 3, "DownDirectionClick"),
    Direction("LeftDirection", 64, 96, 4, "LeftDirectionClick"),
    Direction("RightDirection", 288, 96, 5, "RightDirectionClick"),
    Direction("LDDirection", 64, 184, 6, "LDDirectionClick"),
    Direction("RUDirection", 288, 0, 7, "RUDirectionClick"),
};

constexpr FormDesc Desc() {
    FormDesc d = Form("CoordSystemDialog", "Change coordinate system", 0, 0, 394, 248, Border::Dialog,
                      Placement::ScreenCenter);
    // The lower buttons end at 217 + 25 = 242, so all 248 pixels of height must be client area; a
    // caption taken out of them would cut the row off.
    d.sizeIsClient = true;
    d.onShow = "FormShow";
    return WithComponents(d, kComponents);
}

}  // namespace

extern const formlib::FormDesc CoordSystemDialogDesc = Desc();
