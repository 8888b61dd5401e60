#include "runtime/message.h"

#include <windows.h>

void ShowCubrixMessage(const char *text) {
    MessageBoxExA(nullptr, text, kCubrixMessageCaption, MB_OK, 0);
}
