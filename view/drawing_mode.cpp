#include "view/drawing_mode.h"

#include <windows.h>

#include "cubrix.h"
#include "runtime/folders.h"
#include "view/main_form.h"

bool ReadDrawingMode() { return ReadProductSwitch(CUBRIX_EFFICIENT_DRAWING_VALUE); }

void TMainForm::SetDrawingMode(bool efficient) {
    Render.Efficient = efficient ? 1 : 0;
    // Set with every new scene: its first frame is drawn whatever else stayed the same.
    Render.Idle.WantNext();
}
