// Drawing the main form's frame.
#pragma once
#include <windows.h>

class TMainForm;

// E_FAIL without drawing while the device is not ready or the form is being destroyed.
HRESULT RenderFrame(TMainForm *form);
