// PictureSizeDialog's resource: the picture's width and height in pixels, three buttons that fill them with
// the view's size, twice it or four times it, then OK and Cancel.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

// Makes one button of the row at top 88. The caller's lefts and widths leave gaps of 8: 16 + 97 +
// 8 = 121, then 121 + 73 + 8 = 202.
constexpr ComponentDesc SizeButton(const char *name, int left, int width, const char *caption, int tabOrder,
                                   const char *onClick) {
    // There is no Ends here, so unlike OK and Cancel these buttons are given no modal result.
    return Clicks(Control(Kind::Button, name, nullptr, left, 88, width, 25, caption, tabOrder), onClick);
}

// Tab order runs from the two edits through the size buttons to OK and Cancel. OK carries mrNone,
// so ending the dialog with a result is left to OkButtonClick.
constexpr ComponentDesc kComponents[] = {
    Control(Kind::Label, "WidthLabel", nullptr, 16, 20, 0, 0, "Width"),
    Control(Kind::Label, "HeightLabel", nullptr, 16, 56, 0, 0, "Height"),
    Control(Kind::Edit, "WidthEdit", nullptr, 88, 16, 97, 24, "", 0),
    Control(Kind::Edit, "HeightEdit", nullptr, 88, 52, 97, 24, "", 1),
    Control(Kind::Label, "WidthUnit", nullptr, 193, 20, 0, 0, "pixels"),
    Control(Kind::Label, "HeightUnit", nullptr, 193, 56, 0, 0, "pixels"),
    SizeButton("ViewSizeButton", 16, 97, "&View's size", 2, "ViewSizeButtonClick"),
    SizeButton("TwiceButton", 121, 73, "&2 x view", 3, "TwiceButtonClick"),
    SizeButton("FourTimesButton", 202, 73, "&4 x view", 4, "FourTimesButtonClick"),
    Clicks(Ends(Control(Kind::Button, "OkButton", nullptr, 104, 132, 80, 25, "OK", 5), mrNone, true, false),
           "OkButtonClick"),
    Ends(Control(Kind::Button, "CancelButton", nullptr, 192, 132, 80, 25, "Cancel", 6), mrCancel, false, true),
};

constexpr FormDesc Desc() {
    FormDesc d = Form("PictureSizeDialog", "Picture size", 0, 0, 291, 170, Border::Dialog, Placement::Designed);
    // Makes 291 by 170 the inner size: the button row ends at 202 + 73 = 275, leaving 16 on the
    // right as on the left.
    d.sizeIsClient = true;
    return WithComponents(d, kComponents);
}

}  // namespace

extern const formlib::FormDesc PictureSizeDialogDesc = Desc();
