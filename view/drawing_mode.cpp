#include "view/drawing_mode.h"

#include <windows.h>

#include "runtime/folders.h"
#include "view/main_form.h"

const char kEfficientDrawingValue[] = "EfficientDrawing";
bool ReadDrawingMode() {
    DWORD value = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, RegistryKey.c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExA(key, kEfficientDrawingValue, nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            value = 0;
        RegCloseKey(key);
    }
    return value != 0;
}

void TMainForm::SetDrawingMode(bool efficient) {
    Render.Efficient = efficient ? 1 : 0;
    // Set with every new scene: its first frame is drawn whatever else stayed the same.
    Render.Idle.WantNext();
}
