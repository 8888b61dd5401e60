/* cubrix.h - what a host program needs to call cubrix.dll.
   Load the library and call zorShowBarForm on the same thread; that thread must pump window messages. */
#ifndef CUBRIX_H
#define CUBRIX_H

#include <stdint.h>

/* The calling convention of the export and of the painter interface: stdcall on 32-bit x86; 64-bit Windows
   has one convention only. */
#ifndef CUBRIX_CALL
#if defined(_WIN64)
#define CUBRIX_CALL
#else
#define CUBRIX_CALL __stdcall
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The bars, stored by columns: element i of column c is columns[c][i].
   Columns: minX, minY, minZ, maxX, maxY, maxZ, value. cols must be 7: a matrix with another column
   count is refused and the view shows the bars of the previous call. The library reads the matrix
   during the call only and keeps no pointer to it. */
/* rows and cols are 32 bits in either build; columns is a pointer of the process's size (at offset 8 in
   both, the matrix being 12 bytes long in a 32-bit process and 16 in a 64-bit one). */
typedef struct BarMatrix {
    uint32_t rows;
    uint32_t cols;
    double **columns;
} BarMatrix;

/* Shows the 3D view modally with the given bars; returns the modal result (2 when closed), 0 when the
   library could not build its view or failed inside the call. Calls are made one at a time: a call from
   another thread than the loading one, or while a showing is in progress, is refused with 0 and changes
   nothing. */
typedef int32_t (CUBRIX_CALL *zorShowBarFormProc)(BarMatrix *matrix);
int32_t CUBRIX_CALL zorShowBarForm(BarMatrix *matrix);

#define CUBRIX_EXPORT_NAME "zorShowBarForm"
#define CUBRIX_LIBRARY_NAME "cubrix.dll"
/* The view window's caption. */
#define CUBRIX_VIEW_CAPTION "Cubrix 2000"
/* The product's key under HKEY_CURRENT_USER; its settings and its folder set live under it. */
#define CUBRIX_PRODUCT_KEY "SOFTWARE\\Kellmark\\Cubrix"
/* Where the library finds its files: HKEY_CURRENT_USER\<key>, string value <value>, a folder ending with a
   backslash that holds d3dx.dll, Cursors\ and Painters\. Read once when the library is loaded. 32-bit and
   64-bit processes see one HKEY_CURRENT_USER\Software, so each build has a value of its own and a 32-bit and
   a 64-bit folder can be registered side by side; all other values are shared. */
#define CUBRIX_FOLDERS_SUBKEY "Folders"
#define CUBRIX_FOLDERS_KEY CUBRIX_PRODUCT_KEY "\\" CUBRIX_FOLDERS_SUBKEY
#if defined(_WIN64)
#define CUBRIX_WORKING_DIRECTORY_VALUE "WorkingDirectory64"
#else
#define CUBRIX_WORKING_DIRECTORY_VALUE "WorkingDirectory"
#endif
/* The efficient drawing mode: HKEY_CURRENT_USER\<product key>, REG_DWORD <value>; 0 or absent = off. Read at
   every call of the export: the same picture, drawn with fewer device calls, at most one frame per display
   refresh. */
#define CUBRIX_EFFICIENT_DRAWING_VALUE "EfficientDrawing"
/* Fitting the view to the bars: HKEY_CURRENT_USER\<product key>, REG_DWORD <value>; 0 or absent = off. Read at
   every call of the export: when on, the view opens centred on the bars it shows and scaled to show them all. */
#define CUBRIX_FIT_TO_BARS_VALUE "FitToBars"
/* The order in which the bars are drawn: HKEY_CURRENT_USER\<product key>, REG_DWORD <value>. Read at every
   call of the export; the Settings menu's choice writes it. 0 or absent (or any other number): as listed, the
   rows in order, blended without a depth test; 1: far to near, blended, the bars sorted by their distance from
   the eye whenever the view changes, the selected bar's edges drawn over the scene; 2: opaque, depth-tested
   without blending, the selected bar's edges drawn over the scene. */
#define CUBRIX_DRAWING_ORDER_VALUE "DrawingOrder"
#define CUBRIX_ORDER_AS_LISTED 0
#define CUBRIX_ORDER_FAR_TO_NEAR 1
#define CUBRIX_ORDER_OPAQUE 2
/* True proportions: HKEY_CURRENT_USER\<product key>, REG_DWORD <value>; 0 or absent = off (the picture is
   stretched to the window's shape). Read at every call of the export and written by Settings -> True
   proportions: when on, the projection follows the view's shape, so a 2:1 box shows 2:1 in any window. */
#define CUBRIX_TRUE_ASPECT_VALUE "TrueAspect"
/* Vertical exaggeration: HKEY_CURRENT_USER\<product key>, REG_SZ <value>, a number from 0.001 to 1000 with '.'
   as decimal point ("3", "2.5"); absent or any other text = 1. Read at every call of the export and written by
   Transform -> Vertical exaggeration: the data axis the coordinate system shows upwards is drawn stretched by
   this factor; picks report the bars' own coordinates. */
#define CUBRIX_VERTICAL_EXAGGERATION_VALUE "VerticalExaggeration"
#define CUBRIX_LEAST_EXAGGERATION 0.001
#define CUBRIX_GREATEST_EXAGGERATION 1000.0
/* The axes box: HKEY_CURRENT_USER\<product key>, REG_DWORD <value>; 0 or absent = off. Read at every call of
   the export: when on, the view draws a box around the drawn bars with their coordinates on three edges. */
#define CUBRIX_AXES_BOX_VALUE "AxesBox"
/* The chosen painter: HKEY_CURRENT_USER\<product key>, string value <value>, the name of the painter. */
#define CUBRIX_ACTIVE_PAINTER_VALUE "ActivePainter"
/* Values in their units: how the integer value stands for a physical one (cubrix_values.h gives the
   arithmetic). HKEY_CURRENT_USER\<product key>, string values (REG_SZ, numbers with '.' as decimal point), read
   at every call of the export. With none of them the view shows the bare integers. The integer v stands for
   p = v / scale + offset; with CUBRIX_VALUE_LOG10_VALUE "1" the physical value is 10^p, else p itself.
   Scale absent: 1; offset absent: 0; the unit is shown after the number. A scale that is no number or 0, an
   offset that is no number, or a log10 text other than "0" or "1" leaves the mapping off. */
#define CUBRIX_VALUE_SCALE_VALUE "ValueScale"
#define CUBRIX_VALUE_OFFSET_VALUE "ValueOffset"
#define CUBRIX_VALUE_LOG10_VALUE "ValueLog10"
#define CUBRIX_VALUE_UNIT_VALUE "ValueUnit"
/* The built-in painter "Colour scale": HKEY_CURRENT_USER\<product key>, read at every call of the export.
   String value <map>: "sequential" (absent too) or "diverging"; REG_DWORD <log>: 1 spreads the colours over the
   logarithm of the (physical) value, 0 or absent over the value itself. REG_DWORD <opacity>: 1 makes each face's
   opacity follow its place on the scale where the drawing order blends (the sequential map's low end faint, its
   high end nearly opaque; the diverging map's middle faint, both ends nearly opaque), 0 or absent leaves it. */
#define CUBRIX_COLOUR_SCALE_NAME "Colour scale"
#define CUBRIX_COLOUR_MAP_VALUE "ColourScaleMap"
#define CUBRIX_COLOUR_LOG_VALUE "ColourScaleLog"
#define CUBRIX_COLOUR_OPACITY_VALUE "ColourScaleOpacity"
/* Where the view's tool windows and dialogs open: HKEY_CURRENT_USER\<key>, one string value per window, named
   as the window ("BarDisplayer", "ColourLegend", "ClipForm", "ValueRangeForm", "CoordSystemDialog",
   "PainterSelectForm", "PictureSizeDialog", "ExaggerationDialog", "SliceForm"), holding "x,y", the screen position of its top left corner where
   the user last left it. A place off every monitor is ignored; without one a window opens beside the view. */
#define CUBRIX_WINDOW_PLACES_KEY CUBRIX_PRODUCT_KEY "\\Windows"
/* The wide form of any of these texts, for the wide registry functions: CUBRIX_WIDE(CUBRIX_FOLDERS_KEY). */
#define CUBRIX_WIDE(text) L"" text

#ifdef __cplusplus
}
#endif

#endif
