// Alt held for the mouse must not open the menu bar when it is let go.
#pragma once
#include <windows.h>

// The default window procedure opens the menu bar (SC_KEYMENU) when Alt is let go with no other key since it
// was pressed; only a button press that reaches it cancels that, and the view takes its button presses itself.
struct TMenuKeyGuard {
    // A new press of Alt (a WM_SYSKEYDOWN of VK_MENU that is no repeat): a lone Alt opens the menu again.
    void AltPressed() { mouseUsedAlt = false; }
    // A button press or a wheel turn made while Alt was held.
    void MouseUsedAlt() { mouseUsedAlt = true; }
    // Whether this WM_SYSCOMMAND is the menu opening of that Alt's release, which is then swallowed.
    bool Swallows(WPARAM command, LPARAM lParam);

    bool mouseUsedAlt = false;
};
