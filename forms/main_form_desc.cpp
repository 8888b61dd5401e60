// TMainForm's resource: no controls, the whole client area is the 3D view; a menu and a save dialog.
#include "forms/form_descs.h"

namespace {

using namespace formlib;

// Listed in menu order: File, Transform, Settings, each followed by its items.
constexpr ComponentDesc kComponents[] = {
    Component(Kind::MainMenu, "MainMenu"),
    MenuItem("MenuFile", "MainMenu", "&File", 0, nullptr),
    MenuItem("MenuSavescreenshot", "MenuFile", "&Save picture", scCtrl | 'S', "MenuSavescreenshotClick"),
    MenuItem("MenuSavePictureAtSize", "MenuFile", "Save picture at si&ze...", scCtrl | scShift | 'S',
             "MenuSavePictureAtSizeClick"),
    MenuItem("MenuTransform", "MainMenu", "&Transform", 0, nullptr),
    MenuItem("MenuTResetAllTransformations", "MenuTransform", "Reset &All", scCtrl | 'A',
             "MenuTResetAllTransformationsClick"),
    MenuItem("MenuTResetRotate", "MenuTransform", "Reset &Rotation", scCtrl | 'R', "MenuTResetRotateClick"),
    MenuItem("CoordSystem", "MenuTransform", "Coordinate &system", scCtrl | scAlt | 'S', "CoordSystemClick"),
    MenuItem("MenuTFitToBars", "MenuTransform", "&Fit to bars", scCtrl | 'F', "MenuTFitToBarsClick"),
    MenuItem("MenuTViewAbove", "MenuTransform", "View from a&bove", '1', "MenuTViewAboveClick"),
    MenuItem("MenuTViewNorth", "MenuTransform", "View from the &north", '2', "MenuTViewNorthClick"),
    MenuItem("MenuTViewEast", "MenuTransform", "View from the &east", '3', "MenuTViewEastClick"),
    MenuItem("MenuTViewSouth", "MenuTransform", "View from the s&outh", '4', "MenuTViewSouthClick"),
    MenuItem("MenuTViewWest", "MenuTransform", "View from the &west", '5', "MenuTViewWestClick"),
    MenuItem("MenuTExaggeration", "MenuTransform", "Vertical &exaggeration", scCtrl | 'E', "ExaggerationClick"),
    MenuItem("Settings", "MainMenu", "&Settings", 0, nullptr),
    MenuItem("ClipBar", "Settings", "Bar &clipping", scCtrl | 'C', "ClipBarClick"),
    MenuItem("PaintBar", "Settings", "Bar &painting", scCtrl | 'P', "PaintBarClick"),
    MenuItem("ShowSelInfo", "Settings", "Selected &Info", scCtrl | 'I', "ShowSelInfoClick"),
    MenuItem("ColourLegend", "Settings", "Colour &legend", scCtrl | 'L', "ColourLegendClick"),
    MenuItem("ValueRange", "Settings", "&Value range", scCtrl | 'V', "ValueRangeClick"),
    MenuItem("DrawingOrder", "Settings", "Drawing &order", 0, nullptr),
    MenuItem("OrderAsListed", "DrawingOrder", "As &listed", 0, "OrderAsListedClick"),
    MenuItem("OrderFarToNear", "DrawingOrder", "&Far to near", 0, "OrderFarToNearClick"),
    MenuItem("OrderOpaque", "DrawingOrder", "&Opaque", 0, "OrderOpaqueClick"),
    MenuItem("TrueProportions", "Settings", "&True proportions", scCtrl | 'T', "TrueProportionsClick"),
    MenuItem("SliceBars", "Settings", "&Slice", scCtrl | 'K', "SliceBarsClick"),
    MenuItem("AxesBox", "Settings", "Axes &box", scCtrl | 'B', "AxesBoxClick"),
    SaveDialog("ScreenShotSaveDialog", "bmp", "Bitmap(*.bmp)|*.bmp|PNG image (*.png)|*.png|Any file(*.*)|*.*"),
};

// Checked while compiling, so a changed modifier constant stops the build instead of silently
// moving the shortcuts. A shortcut is the key's character code joined by OR with modifier bits:
// 'S' is 83 and scCtrl 16384, which gives 16467, and scAlt adds 32768 to make 49235. The entry
// with scShift and the plain digits '1' to '5' are not covered here.
static_assert((scCtrl | 'S') == 16467 && (scCtrl | 'A') == 16449 && (scCtrl | 'R') == 16466 &&
                  (scCtrl | scAlt | 'S') == 49235 && (scCtrl | 'C') == 16451 && (scCtrl | 'P') == 16464 &&
                  (scCtrl | 'I') == 16457,
              "shortcut encoding");

// Both this function and the table it uses are constexpr, so the description can be worked out
// while compiling, without depending on the order in which files initialise their globals.
constexpr FormDesc Desc() {
    // Outer size; the position gives way to the centring.
    FormDesc d = Form("MainForm", kMainFormCaption, 517, 146, 518, 357, Border::Sizeable, Placement::ScreenCenter);
    // Has to be spelled like the MainMenu entry of kComponents, which the top-level menu items
    // also name as their parent; renaming it means changing all of them.
    d.menu = "MainMenu";
    // Handlers are given as text, here and in the menu items, so the compiler does not notice a
    // misspelt or renamed one.
    d.onCreate = "FormCreate";
    d.onDestroy = "FormDestroy";
    d.onHide = "FormHide";
    d.onKeyPress = "FormKeyPress";
    d.onMouseMove = "FormMouseMove";
    // Comes last because the result is made from d as it stands at this call; a field set on d
    // afterwards would not be in what is returned.
    return WithComponents(d, kComponents);
}

}  // namespace

// A const at namespace scope is private to its file unless declared extern; form_descs.h declares
// the same name for the files that use it.
extern const formlib::FormDesc MainFormDesc = Desc();
