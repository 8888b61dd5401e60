// Main menu, menu items and their keyboard shortcuts.
#include "formlib/formlib.h"

namespace formlib {

namespace {
// Turns a TMainMenu's tree of TMenuItem into a native menu and leads commands and key presses back
// to its items. BuildPopup hands each leaf's number, drawn from one shared counter at
// construction, to Windows, and FindItem maps it back. Shortcuts bypass the native menu:
// IsShortCut packs the key and held modifiers into one code, FindShortCut searches the same tree,
// and Click runs the handler.
UINT NextCommand() {
    static UINT next = 100;  // clear of IDOK and IDCANCEL, which dialog navigation sends
    return next++;
}

// An empty result means the key has no name here; ShortCutToText then drops the modifiers too.
// VK_F5 lies 4 above VK_F1, so it gives "F5".
std::string KeyName(unsigned vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F12) return "F" + std::to_string(vk - VK_F1 + 1);
    switch (vk) {
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    default: return "";
    }
}

HMENU BuildPopup(const std::vector<TMenuItem *> &items, HMENU menu) {
    for (TMenuItem *item : items) {
        std::string text = item->Caption;
        if (item->ShortCut) text += "\t" + ShortCutToText(item->ShortCut);
        if (item->Caption == "-")
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else if (item->Items.empty())
            AppendMenuA(menu, MF_STRING | (item->Checked ? MF_CHECKED : MF_UNCHECKED), item->Command(), text.c_str());
        else
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPopup(item->Items, CreatePopupMenu())),
                        text.c_str());
    }
    return menu;
}

// Depth first, a parent before its children: if two items share a shortcut, the first in menu
// order is found.
template <class F> TMenuItem *Find(const std::vector<TMenuItem *> &items, F match) {
    for (TMenuItem *item : items) {
        if (match(item)) return item;
        if (TMenuItem *found = Find(item->Items, match)) return found;
    }
    return nullptr;
}
}  // namespace

std::string ShortCutToText(unsigned short shortCut) {
    std::string name = KeyName(shortCut & 0xFF);
    if (name.empty()) return "";
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

TMenuItem::TMenuItem(TComponent *owner) : TComponent(owner), command_(NextCommand()) {}

void TMenuItem::Click() {
    if (OnClick) Guarded([this] { OnClick(this); });
}

HMENU TMainMenu::CreateHandle() { return BuildPopup(Items, CreateMenu()); }

// Items with children also own a number, but BuildPopup adds them as popups without it, so they
// are passed over.
TMenuItem *TMainMenu::FindItem(UINT command) const {
    return Find(Items, [command](TMenuItem *item) { return item->Items.empty() && item->Command() == command; });
}

TMenuItem *TMainMenu::FindShortCut(unsigned short shortCut) const {
    return Find(Items, [shortCut](TMenuItem *item) { return item->ShortCut != 0 && item->ShortCut == shortCut; });
}

bool IsShortCut(MSG &msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    auto *form = dynamic_cast<TForm *>(TControl::FromHandle(GetAncestor(msg.hwnd, GA_ROOT)));
    if (!form || !form->Menu()) return false;
    // Ctrl+S becomes 'S' with scCtrl set. FindShortCut compares the whole code, so Ctrl+Shift+S
    // does not trigger it.
    unsigned short code = static_cast<unsigned short>(msg.wParam & 0xFF);
    if (GetKeyState(VK_SHIFT) < 0) code |= scShift;
    if (GetKeyState(VK_CONTROL) < 0) code |= scCtrl;
    if (GetKeyState(VK_MENU) < 0) code |= scAlt;
    TMenuItem *item = form->Menu()->FindShortCut(code);
    if (!item) return false;
    item->Click();
    return true;
}

}  // namespace formlib
