#include "view/menu_key_guard.h"

bool TMenuKeyGuard::Swallows(WPARAM command, LPARAM lParam) {
    // Alt alone comes with no character; Alt+letter (a menu's mnemonic) still opens its menu.
    if ((command & 0xFFF0) != SC_KEYMENU || lParam != 0 || !mouseUsedAlt) return false;
    mouseUsedAlt = false;
    return true;
}
