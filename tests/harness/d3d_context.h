// A real Direct3D 7 device for tests: hidden window, off-screen render target, the main view's transforms.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <cstdint>

#include "tests/harness/colour.h"

namespace harness {

class D3dContext {
public:
    static const int kWidth = 200;
    static const int kHeight = 200;

    D3dContext();
    ~D3dContext();
    D3dContext(const D3dContext &) = delete;
    D3dContext &operator=(const D3dContext &) = delete;

    // Empty when everything came up; otherwise the step that failed.
    const char *error() const { return error_; }
    IDirect3DDevice7 *device() const { return device_; }
    IDirectDrawSurface7 *target() const { return target_; }

    // Fills the target with an 0xRRGGBB colour.
    HRESULT Clear(D3DCOLOR colour);
    // The pixel at (x, y) of the target as 8-bit channels; {-1,-1,-1} when it cannot be read.
    Colour Pixel(int x, int y);

    // Screen position the context's transforms give a world point (for choosing test points).
    static void Project(float x, float y, float z, float *sx, float *sy, float *sz);

private:
    bool Fail(const char *step);

    const char *error_ = "";
    HWND window_ = nullptr;
    IDirectDraw7 *ddraw_ = nullptr;
    IDirectDrawSurface7 *target_ = nullptr;
    IDirect3D7 *d3d_ = nullptr;
    IDirect3DDevice7 *device_ = nullptr;
};

}  // namespace harness
