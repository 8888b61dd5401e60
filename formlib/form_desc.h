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

// ---- builders: the one way descriptions are written; each sets what it names, the rest stays off ----
// Enabled and visible, at no place, with no caption or event, outside the tab order.
constexpr ComponentDesc Component(Kind kind, const char *name, const char *parent = nullptr) {
    return ComponentDesc{kind, name, parent, 0, 0, 0, 0, nullptr, -1, true, true, mrNone, false, false,
                         nullptr, 0, Align::None, 0, false, nullptr, nullptr};
}
// A control at its place; a label of width and height 0 takes the size of its caption.
constexpr ComponentDesc Control(Kind kind, const char *name, const char *parent, int left, int top, int width,
                                int height, const char *caption = nullptr, int tabOrder = -1) {
    ComponentDesc c = Component(kind, name, parent);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = caption;
    c.tabOrder = tabOrder;
    return c;
}
constexpr ComponentDesc MenuItem(const char *name, const char *parent, const char *caption, unsigned short shortCut,
                                 const char *onClick) {
    ComponentDesc c = Component(Kind::MenuItem, name, parent);
    c.caption = caption;
    c.shortCut = shortCut;
    c.onClick = onClick;
    return c;
}
constexpr ComponentDesc SaveDialog(const char *name, const char *defaultExt, const char *filter) {
    ComponentDesc c = Component(Kind::SaveDialog, name);
    c.defaultExt = defaultExt;
    c.filter = filter;
    return c;
}
constexpr ComponentDesc StartsDisabled(ComponentDesc c) {
    c.enabled = false;
    return c;
}
constexpr ComponentDesc Clicks(ComponentDesc c, const char *onClick) {
    c.onClick = onClick;
    return c;
}
// A button that ends a modal showing with result; Enter presses the default one, Esc the cancel one.
constexpr ComponentDesc Ends(ComponentDesc c, TModalResult result, bool isDefault = false, bool isCancel = false) {
    c.modalResult = result;
    c.isDefault = isDefault;
    c.isCancel = isCancel;
    return c;
}
constexpr ComponentDesc Aligned(ComponentDesc c, Align align) {
    c.align = align;
    return c;
}
constexpr ComponentDesc WithItemHeight(ComponentDesc c, int itemHeight) {
    c.itemHeight = itemHeight;
    return c;
}
constexpr ComponentDesc Transparent(ComponentDesc c) {
    c.transparent = true;
    return c;
}

// A form of that outer size at that place, in MS Sans Serif 8 pt designed at 120 pixels per inch, with no
// menu, events or components.
constexpr FormDesc Form(const char *name, const char *caption, int left, int top, int width, int height,
                        Border border, Placement placement) {
    return FormDesc{name, caption, left, top, width, height, false, border, placement, false, "MS Sans Serif", -13,
                    120, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
}
template <int N> constexpr FormDesc WithComponents(FormDesc d, const ComponentDesc (&components)[N]) {
    d.components = components;
    d.componentCount = N;
    return d;
}

}  // namespace formlib
