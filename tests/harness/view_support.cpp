/*
 * Prepares what view tests run on and copies out what was drawn. The D3DX and start-up helpers
 * point the library at the runnable folder, and Environment hands the addresses of its five
 * pointers to the view's own create and release functions, so tests take the path a form takes.
 */
#include "tests/harness/view_support.h"

#include "module/system_start.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "tests/harness/matrix.h"
#include "view/d3d_init.h"
#include "view/view.h"

bool BindRunnableD3DX() {
    // Once D3DX is bound, a repeated call leaves WorkingDirectory as it is.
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

std::vector<unsigned char> ReadBack(IDirectDrawSurface7 *surface) {
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    std::vector<unsigned char> out;
    if (FAILED(surface->Lock(nullptr, &sd, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return out;
    // Pitch may exceed the visible row, so rows are copied by width: 100 pixels at 32 bits give
    // 400 bytes each.
    const size_t row = sd.dwWidth * (sd.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < sd.dwHeight; ++y) {
        const auto *at = static_cast<const unsigned char *>(sd.lpSurface) + y * sd.lPitch;
        out.insert(out.end(), at, at + row);
    }
    surface->Unlock(nullptr);
    return out;
}
