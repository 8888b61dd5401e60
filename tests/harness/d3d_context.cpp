/*
 * Builds a small off-screen Direct3D 7 scene for tests, with a fixed camera, one light and no
 * depth test, and reads the drawn pixels back as 8-bit colours. The constructor goes step by step
 * from window to DirectDraw, target surface, device and device state, and stops at the first step
 * that fails, leaving its name in error_. Clear and Pixel use the device and target without
 * checking them, so they need a construction that succeeded. Project repeats the camera's
 * arithmetic on the CPU, so a test can work out which pixel a point lands on; the matrices and
 * Project must change together.
 */
#include "tests/harness/d3d_context.h"

#include <cstdlib>
#include <cstring>

#include "d3dx/d3dx_types.h"

namespace harness {

namespace {
const char kClassName[] = "CubrixTestD3dWindow";

// Scales a masked channel to 0..255, rounding to nearest by adding half of max. With mask 0xF800
// the shift is 11 and max is 31, so a stored 16 gives (16 * 255 + 15) / 31 = 132.
int Channel(uint32_t pixel, uint32_t mask) {
    // The loop below looks for a set bit and would never find one in an empty mask.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const uint32_t max = mask >> shift;
    return static_cast<int>((((pixel & mask) >> shift) * 255u + max / 2) / max);
}

}  // namespace


// A constructor cannot return the false, so error_ is what carries the failure there.
bool D3dContext::Fail(const char *step) {
    error_ = step;
    return false;
}

D3dContext::D3dContext() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);  // a second context finds the class already there
    // Never shown: the device draws off-screen, the window only anchors the cooperative level.
    window_ = CreateWindowA(kClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, nullptr,
                            wc.hInstance, nullptr);
    if (window_ == nullptr) { Fail("CreateWindow"); return; }
    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(&ddraw_), IID_IDirectDraw7, nullptr))) {
        Fail("DirectDrawCreateEx");
        return;
    }
    if (FAILED(ddraw_->SetCooperativeLevel(window_, DDSCL_NORMAL))) { Fail("SetCooperativeLevel"); return; }
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    sd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    // A surface without the 3DDEVICE capability cannot be the render target of the device created
    // below.
    sd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    sd.dwWidth = kWidth;
    sd.dwHeight = kHeight;
    if (FAILED(ddraw_->CreateSurface(&sd, &target_, nullptr))) { Fail("CreateSurface"); return; }
    if (FAILED(ddraw_->QueryInterface(IID_IDirect3D7, reinterpret_cast<void **>(&d3d_)))) {
        Fail("QueryInterface IDirect3D7");
        return;
    }
    // The software rasteriser is tried only when the hardware device is refused, and the step
    // fails only when both are.
    if (FAILED(d3d_->CreateDevice(IID_IDirect3DHALDevice, target_, &device_)) &&
        FAILED(d3d_->CreateDevice(IID_IDirect3DRGBDevice, target_, &device_))) {
        Fail("CreateDevice");
        return;
    }
    D3DVIEWPORT7 vp = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
    if (FAILED(device_->SetViewport(&vp))) { Fail("SetViewport"); return; }
    D3DMATRIX world, view, proj;
    world = IdentityMatrix();
    view = IdentityMatrix();
    view._43 = 10.0f;
    // With row vectors this gives w = view z and depth (w - 1) / w: 0 at w = 1, nearing 1 far
    // away. A point at world z = 0 has w = 10 and depth 0.9.
    std::memset(&proj, 0, sizeof proj);
    proj._11 = 2.0f;
    proj._22 = 2.0f;
    proj._33 = 1.0f;
    proj._34 = 1.0f;
    proj._43 = -1.0f;
    if (FAILED(device_->SetTransform(D3DTRANSFORMSTATE_WORLD, &world)) ||
        FAILED(device_->SetTransform(D3DTRANSFORMSTATE_VIEW, &view)) ||
        FAILED(device_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj))) {
        Fail("SetTransform");
        return;
    }
    D3DLIGHT7 light = {};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse.r = light.dcvDiffuse.g = light.dcvDiffuse.b = light.dcvDiffuse.a = 1.0f;
    // Shines along +z, the way the camera looks, so a surface facing the camera is lit in full.
    light.dvDirection.z = 1.0f;
    if (FAILED(device_->SetLight(0, &light)) || FAILED(device_->LightEnable(0, TRUE))) {
        Fail("SetLight");
        return;
    }
    // With no depth surface attached to the target, depth testing stays off and later draws cover
    // earlier ones.
    if (FAILED(device_->SetRenderState(D3DRENDERSTATE_AMBIENT, RGBA_MAKE(204, 204, 204, 255))) ||
        FAILED(device_->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE)) ||
        FAILED(device_->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE))) {
        Fail("SetRenderState");
        return;
    }
}

D3dContext::~D3dContext() {
    // Runs in reverse order of creation, the window last because the cooperative level is tied to
    // it. The null checks cover a constructor that stopped halfway.
    if (device_ != nullptr) device_->Release();
    if (d3d_ != nullptr) d3d_->Release();
    if (target_ != nullptr) target_->Release();
    if (ddraw_ != nullptr) ddraw_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
}

HRESULT D3dContext::Clear(D3DCOLOR colour) {
    return device_->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
}

Colour D3dContext::Pixel(int x, int y) {
    Colour bad = {-1, -1, -1};
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return bad;
    DDSURFACEDESC2 sd = {};
    sd.dwSize = sizeof sd;
    if (FAILED(target_->Lock(nullptr, &sd, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return bad;
    const DDPIXELFORMAT &pf = sd.ddpfPixelFormat;
    const int bytes = static_cast<int>(pf.dwRGBBitCount / 8);
    // Rows are lPitch bytes apart, which can be more than kWidth * bytes.
    const unsigned char *at = static_cast<const unsigned char *>(sd.lpSurface) + y * sd.lPitch + x * bytes;
    uint32_t pixel = 0;
    // A 16-bit pixel fills the low two bytes and the rest stay zero, which is where the channel
    // masks expect it.
    std::memcpy(&pixel, at, bytes <= 4 ? bytes : 4);
    target_->Unlock(nullptr);
    Colour c = {Channel(pixel, pf.dwRBitMask), Channel(pixel, pf.dwGBitMask), Channel(pixel, pf.dwBBitMask)};
    return c;
}

// Holds only for an identity world matrix and for z above -10, where w is positive. The point (1,
// 1, 0) has w = 10 and lands at 0.6 of the width and 0.4 of the height, since screen y runs
// downwards.
void D3dContext::Project(float x, float y, float z, float *sx, float *sy, float *sz) {
    // View moves the scene 10 along z; projection keeps w = view z, so x and y scale by 2/w.
    const float w = z + 10.0f;
    *sx = kWidth / 2.0f * (1.0f + 2.0f * x / w);
    *sy = kHeight / 2.0f * (1.0f - 2.0f * y / w);
    *sz = (w - 1.0f) / w;
}

}  // namespace harness
