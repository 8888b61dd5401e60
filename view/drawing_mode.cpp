#include "view/drawing_mode.h"

#include <windows.h>

#include "cubrix.h"
#include "formlib/formlib.h"
#include "runtime/folders.h"
#include "view/idle_frames.h"

std::atomic<int32_t> EfficientDrawing{0};

void ReadDrawingMode() {
    DWORD value = 0;
    formlib::TRegistry registry;
    if (registry.OpenKeyReadOnly(RegistryKey)) registry.ReadDword(CUBRIX_EFFICIENT_DRAWING_VALUE, value);
    EfficientDrawing = value != 0 ? 1 : 0;
    // Called with every new scene: its first frame is drawn whatever else stayed the same.
    WantNextFrame();
}
