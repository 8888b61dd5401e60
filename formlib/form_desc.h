// Form descriptions: what a form resource holds, as plain data that formlib builds a form from.
// Sizes and positions are in pixels at the description's PixelsPerInch; formlib scales them to the screen.
#pragma once

namespace formlib {

// Modal results of buttons and of a modal showing.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2 };
typedef int TModalResult;

// Menu shortcuts: a virtual-key code with these modifier bits.
enum : unsigned short { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

enum class Kind { Label, Button, Edit, CheckBox, GroupBox, Panel, ListBox, Image, MainMenu, MenuItem, SaveDialog };
enum class Border { Sizeable, Dialog, SizeToolWin };
enum class Placement { Designed, ScreenCenter, DefaultPosOnly };
enum class Align { None, Right };

struct ComponentDesc {
    Kind kind;
    const char *name;
    const char *parent;  // name of the parent control or menu (a menu item's menu); nullptr = the form
    int left, top, width, height;  // width/height 0: sized to the caption (labels)
    const char *caption;  // caption, text, or an item's text
    int tabOrder;         // -1: none
    bool enabled;
    bool visible;
    int modalResult;      // buttons
    bool isDefault, isCancel;  // buttons: Enter / Esc
    const char *onClick;  // name of a published method, or nullptr
    unsigned short shortCut;  // menu items
    Align align;          // panels
    int itemHeight;       // list boxes
    bool transparent;     // images
    const char *defaultExt, *filter;  // save dialogs
};

struct FormDesc {
    const char *name;
    const char *caption;
    int left, top, width, height;
    bool sizeIsClient;  // width/height give the client area rather than the outer size
    Border border;
    Placement placement;
    bool stayOnTop;
    const char *fontName;
    int fontHeight;
    int pixelsPerInch;
    const char *menu;  // name of the form's main menu component, or nullptr
    const char *onCreate, *onDestroy, *onShow, *onHide, *onKeyPress, *onMouseMove, *onPaint, *onResize;
    const ComponentDesc *components;
    int componentCount;
};

}  // namespace formlib
