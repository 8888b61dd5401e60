// TMainForm's resource: no controls, the whole client area is the 3D view; a menu and a save dialog.
#include "forms/form_descs.h"

namespace {

using formlib::ComponentDesc;
using formlib::Kind;

constexpr unsigned short kCtrl = 0x4000, kAlt = 0x8000;

constexpr ComponentDesc Component(Kind kind, const char *name, const char *parent) {
    return ComponentDesc{kind, name, parent, 0, 0, 0, 0, nullptr, -1, true, true, 0, false, false,
                         nullptr, 0, formlib::Align::None, 0, false, nullptr, nullptr};
}

constexpr ComponentDesc Item(const char *name, const char *parent, const char *caption, unsigned short shortCut,
                             const char *onClick) {
    ComponentDesc c = Component(Kind::MenuItem, name, parent);
    c.caption = caption;
    c.shortCut = shortCut;
    c.onClick = onClick;
    return c;
}

constexpr ComponentDesc SaveDialog(const char *name, const char *defaultExt, const char *filter) {
    ComponentDesc c = Component(Kind::SaveDialog, name, nullptr);
    c.defaultExt = defaultExt;
    c.filter = filter;
    return c;
}

// Listed in menu order: File, Transform, Settings, each followed by its items.
constexpr ComponentDesc kComponents[] = {
    Component(Kind::MainMenu, "MainMenu", nullptr),
    Item("MenuFile", "MainMenu", "&File", 0, nullptr),
    Item("MenuSavescreenshot", "MenuFile", "&Save picture", kCtrl | 'S', "MenuSavescreenshotClick"),
    Item("MenuTransform", "MainMenu", "&Transform", 0, nullptr),
    Item("MenuTResetAllTransformations", "MenuTransform", "Reset &All", kCtrl | 'A',
         "MenuTResetAllTransformationsClick"),
    Item("MenuTResetRotate", "MenuTransform", "Reset &Rotation", kCtrl | 'R', "MenuTResetRotateClick"),
    Item("CoordSystem", "MenuTransform", "Coordinate &system", kCtrl | kAlt | 'S', "CoordSystemClick"),
    Item("Settings", "MainMenu", "&Settings", 0, nullptr),
    Item("ClipBar", "Settings", "Bar &clipping", kCtrl | 'C', "ClipBarClick"),
    Item("PaintBar", "Settings", "Bar &painting", kCtrl | 'P', "PaintBarClick"),
    Item("ShowSelInfo", "Settings", "Selected &Info", kCtrl | 'I', "ShowSelInfoClick"),
    SaveDialog("ScreenShotSaveDialog", "bmp", "Bitmap(*.bmp)|*.bmp|Any file(*.*)|*.*"),
};

static_assert((kCtrl | 'S') == 16467 && (kCtrl | 'A') == 16449 && (kCtrl | 'R') == 16466 &&
                  (kCtrl | kAlt | 'S') == 49235 && (kCtrl | 'C') == 16451 && (kCtrl | 'P') == 16464 &&
                  (kCtrl | 'I') == 16457,
              "shortcut encoding");

}  // namespace

extern const formlib::FormDesc MainFormDesc = {
    "MainForm", "Cubrix 2000",
    517, 146, 518, 357, false,  // outer size; the position gives way to the centring
    formlib::Border::Sizeable, formlib::Placement::ScreenCenter, false,
    "MS Sans Serif", -13, 120,
    "MainMenu",
    "FormCreate", "FormDestroy", nullptr, "FormHide", "FormKeyPress", "FormMouseMove", nullptr, nullptr,
    kComponents, static_cast<int>(sizeof kComponents / sizeof kComponents[0]),
};
