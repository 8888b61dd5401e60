#include "tests/harness/view_support.h"

#include "module/system_start.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "tests/harness/matrix.h"
#include "view/d3d_init.h"
#include "view/view.h"

bool BindRunnableD3DX() {
    if (D3DXBound()) return true;
    WorkingDirectory = harness::TestProgramFolder() + "..\\runnable";
    if (GetFileAttributesA(D3DXLibraryPath().c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    BindD3DX();
    return D3DXBound();
}

void StartSystemWithoutPlugins() {
    StartSystemIn(harness::TestProgramFolder() + "..\\runnable\\", harness::TestProgramFolder() + "no such folder\\");
}

void Turn(TView &form, float angle) {
    // The next frame takes the camera's view to the device.
    form.Camera().SetRotation(harness::AboutVertical(angle));
}

HRESULT Environment::Create(HWND window, bool depth) {
    return CreateEnvironment(window, &ddraw, &d3d, &primary, &back, &device, depth);
}
HRESULT Environment::Release() { return ReleaseEnvironment(&ddraw, &d3d, &primary, &device, &back); }
