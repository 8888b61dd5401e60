// The form descriptions (the forms' resources).
#pragma once
#include "cubrix.h"
#include "formlib/form_desc.h"

// The view's caption, by which hosts and tests find its window.
constexpr const char kMainFormCaption[] = CUBRIX_VIEW_CAPTION;

extern const formlib::FormDesc MainFormDesc;
// The entry of the main form's save dialog filter that writes PNG (counted from 1, as the dialog counts).
constexpr int kPngFilterIndex = 2;
extern const formlib::FormDesc ClipFormDesc;
extern const formlib::FormDesc ValueRangeFormDesc;
extern const formlib::FormDesc SliceFormDesc;
extern const formlib::FormDesc CoordSystemDialogDesc;
extern const formlib::FormDesc PainterSelectFormDesc;
extern const formlib::FormDesc BarDisplayerDesc;
extern const formlib::FormDesc ColourLegendDesc;
extern const formlib::FormDesc ExaggerationDialogDesc;
// The size of a picture to save: the view's, twice or four times it, or typed.
extern const formlib::FormDesc PictureSizeDialogDesc;
