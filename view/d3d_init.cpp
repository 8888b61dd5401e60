/*
 * Builds the DirectDraw and Direct3D objects for a window, sets the device up and takes everything
 * down again. CreateEnvironment makes the two root objects and passes them to
 * CreateSurfacesAndDevice, which can also run alone when those objects were kept. That function
 * makes the surfaces, an optional depth buffer and the device, then applies render states, light
 * and transforms in that order. A failing step returns at once and leaves what was already made in
 * the caller's places, so the caller must run a release function afterwards.
 */
#include "view/d3d_init.h"

#include <cstdint>
#include <cstring>

#include "d3dx/d3dx_types.h"
#include "runtime/graphics_binding.h"

namespace {

D3DCOLORVALUE Colour(float r, float g, float b, float a) {
    D3DCOLORVALUE c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

}  // namespace

// The light shines along +z, the way the view looks. With a white material, a face turned straight
// to it gets 0.8 ambient plus 0.3 diffuse, which saturates at full brightness. Direct3D uses
// falloff and the cone angles for spotlights only, so they do not affect this directional light.
D3DLIGHT7 ViewLight() {
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = Colour(0.3f, 0.3f, 0.3f, 1.0f);
    light.dcvSpecular = Colour(0.2f, 0.2f, 0.2f, 1.0f);
    light.dcvAmbient = Colour(0.8f, 0.8f, 0.8f, 1.0f);
    light.dvDirection.z = 1.0f;
    light.dvFalloff = 1.0f;
    // The cone angles are given by their bits so they match exactly.
    const uint32_t angleBits = 0x3F05F92Du;
    float angle;
    std::memcpy(&angle, &angleBits, sizeof angle);
    light.dvTheta = angle;
    light.dvPhi = angle;
    return light;
}

// Vectors are rows, so _43 is the z translation: the world origin lies 10 units in front of the
// eye.
D3DMATRIX ViewMatrix() {
    D3DMATRIX m = IdentityMatrix();
    m._43 = 10.0f;
    return m;
}

// Gives x' = 2x, y' = 2y, z' = z - 1 and w' = z, so depth after the divide is 1 - 1/z: 0 at z = 1,
// 0.9 at the world origin (z = 10), nearing 1 far away. TDeviceSession::Make records this matrix
// as the one the device has, so SetUpTransforms must set the same one.
D3DMATRIX ProjectionMatrix() {
    D3DMATRIX m{};
    m._11 = 2.0f;
    m._22 = 2.0f;
    m._33 = 1.0f;
    m._34 = 1.0f;
    m._43 = -1.0f;
    return m;
}

HRESULT CreateEnvironment(HWND window, IDirectDraw7 **ddraw, IDirect3D7 **d3d, IDirectDrawSurface7 **primary,
                          IDirectDrawSurface7 **back, IDirect3DDevice7 **device, bool depth) {
    // The entry point is a pointer that may be null; then nothing has been made.
    if (!Graphics.DirectDrawCreateEx) return E_FAIL;
    HRESULT hr = Graphics.DirectDrawCreateEx(nullptr, reinterpret_cast<void **>(ddraw), IID_IDirectDraw7, nullptr);
    if (FAILED(hr)) return hr;
    // Direct3D would otherwise set single precision on each thread that calls it.
    hr = (*ddraw)->SetCooperativeLevel(window, DDSCL_NORMAL | DDSCL_FPUPRESERVE);
    if (FAILED(hr)) return hr;
    hr = (*ddraw)->QueryInterface(IID_IDirect3D7, reinterpret_cast<void **>(d3d));
    if (FAILED(hr)) return hr;
    return CreateSurfacesAndDevice(window, *ddraw, *d3d, primary, back, device, depth);
}

// DirectDraw checks dwSize against the layout it knows for the process's pointer size (lpSurface).
#if defined(_WIN64)
static_assert(sizeof(DDSURFACEDESC2) == 136, "DDSURFACEDESC2 layout");
#else
static_assert(sizeof(DDSURFACEDESC2) == 124, "DDSURFACEDESC2 layout");
#endif

namespace {

// The deepest depth format without stencil that the device offers.
HRESULT CALLBACK PickDepthFormat(DDPIXELFORMAT *format, void *context) {
    auto *best = static_cast<DDPIXELFORMAT *>(context);
    // The strict comparison keeps the first of equally deep formats. Offered 16, 24 and 16 bits,
    // the choice goes from 0 to 16 to 24 and stays there.
    if ((format->dwFlags & DDPF_ZBUFFER) && !(format->dwFlags & DDPF_STENCILBUFFER) &&
        format->dwZBufferBitDepth > best->dwZBufferBitDepth)
        *best = *format;
    return D3DENUMRET_OK;
}

}  // namespace

HRESULT AttachDepthBuffer(IDirectDraw7 *ddraw, IDirect3D7 *d3d, IDirectDrawSurface7 *surface, DWORD width,
                          DWORD height) {
    DDPIXELFORMAT format;
    // The zero bit depth is both the starting value PickDepthFormat compares with and the sign
    // that no format was found.
    std::memset(&format, 0, sizeof format);
    HRESULT hr = d3d->EnumZBufferFormats(IID_IDirect3DHALDevice, PickDepthFormat, &format);
    // The software device's formats are asked for only when the hardware enumeration fails or
    // yields nothing usable.
    if (FAILED(hr) || format.dwZBufferBitDepth == 0)
        hr = d3d->EnumZBufferFormats(IID_IDirect3DRGBDevice, PickDepthFormat, &format);
    if (FAILED(hr)) return hr;
    if (format.dwZBufferBitDepth == 0) return E_FAIL;
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddpfPixelFormat = format;
    IDirectDrawSurface7 *depth = nullptr;
    hr = ddraw->CreateSurface(&desc, &depth, nullptr);
    if (FAILED(hr)) return hr;
    hr = surface->AddAttachedSurface(depth);
    // Drops the local reference on both paths: after a successful attach the surface holds its
    // own, and after a failed one the buffer goes here.
    depth->Release();
    return hr;
}

HRESULT CreateSurfacesAndDevice(HWND window, IDirectDraw7 *ddraw, IDirect3D7 *d3d, IDirectDrawSurface7 **primary,
                                IDirectDrawSurface7 **back, IDirect3DDevice7 **device, bool depth) {
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    HRESULT hr = ddraw->CreateSurface(&desc, primary, nullptr);
    if (FAILED(hr)) return hr;

    RECT rect;
    GetClientRect(window, &rect);
    // Each call converts two adjacent RECT fields as one POINT: left with top, then right with
    // bottom.
    ClientToScreen(window, reinterpret_cast<POINT *>(&rect.left));
    ClientToScreen(window, reinterpret_cast<POINT *>(&rect.right));
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;

    // The descriptor is reused, so flags and caps are replaced. The back surface has the client
    // area's size, and DDSCAPS_3DDEVICE lets it serve as the device's render target.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    hr = ddraw->CreateSurface(&desc, back, nullptr);
    if (FAILED(hr)) return hr;

    IDirectDrawClipper *clipper = nullptr;
    hr = ddraw->CreateClipper(0, &clipper, nullptr);
    if (FAILED(hr)) return hr;
    // Unchecked: without the clipper the blit covers other windows, but the view still works.
    clipper->SetHWnd(0, window);
    (*primary)->SetClipper(clipper);
    clipper->Release();  // the primary surface holds it

    desc.dwSize = sizeof desc;
    // Unchecked: a failed query leaves the bit count 0, which the depth check below refuses.
    ddraw->GetDisplayMode(&desc);
    // Modes of 8 bits or fewer are refused; 16 passes. The surfaces made above stay in the
    // caller's places.
    if (desc.ddpfPixelFormat.dwRGBBitCount <= 8) return DDERR_INVALIDMODE;

    // The depth buffer must be attached before CreateDevice, since the device takes it from its
    // render target.
    if (depth) {
        hr = AttachDepthBuffer(ddraw, d3d, *back, static_cast<DWORD>(width), static_cast<DWORD>(height));
        if (FAILED(hr)) return hr;
    }

    hr = d3d->CreateDevice(IID_IDirect3DHALDevice, *back, device);
    // Falls back to the software rasterizer when no hardware device can be made.
    if (FAILED(hr)) hr = d3d->CreateDevice(IID_IDirect3DRGBDevice, *back, device);
    if (FAILED(hr)) return hr;

    D3DVIEWPORT7 viewport{};
    viewport.dwWidth = static_cast<DWORD>(width);
    viewport.dwHeight = static_cast<DWORD>(height);
    viewport.dvMinZ = 0.0f;
    viewport.dvMaxZ = 1.0f;
    hr = (*device)->SetViewport(&viewport);
    if (FAILED(hr)) return hr;

    hr = SetUpRenderStates(*device);
    if (FAILED(hr)) return hr;
    // Has to follow SetUpRenderStates, which turns the depth test off and blending on.
    if (depth) {
        // Opaque: the nearest face wins whatever the order.
        hr = (*device)->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
        if (SUCCEEDED(hr)) hr = (*device)->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
        if (FAILED(hr)) return hr;
    }
    hr = SetUpLight(*device);
    if (FAILED(hr)) return hr;
    return SetUpTransforms(*device);
}

HRESULT SetUpRenderStates(IDirect3DDevice7 *device) {
    D3DDEVICEDESC7 caps;
    std::memset(&caps, 0, sizeof caps);
    HRESULT hr = device->GetCaps(&caps);
    if (FAILED(hr)) return hr;

    // The blend is source × source + destination × (1 - source) per channel: 0.8 over 0.5 gives
    // 0.64 + 0.10 = 0.74. Black leaves the background as it was, and the result depends on drawing
    // order.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {
        {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
        {D3DRENDERSTATE_ALPHABLENDENABLE, TRUE},
        {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCCOLOR},
        {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCCOLOR},
        {D3DRENDERSTATE_SPECULARENABLE, TRUE},
    };
    for (const auto &s : states) {
        hr = device->SetRenderState(s.state, s.value);
        if (FAILED(hr)) return hr;
    }

    // Mip filtering, when offered, is all that is set; otherwise the best magnification and minification.
    const DWORD f = caps.dpcTriCaps.dwTextureFilterCaps;
    if (f & D3DPTFILTERCAPS_MIPFLINEAR) return device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_LINEAR);
    if (f & D3DPTFILTERCAPS_MIPFPOINT) return device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_POINT);
    // Stays a success when neither magnification filter is offered, so minification is still
    // tried.
    hr = D3D_OK;
    if (f & D3DPTFILTERCAPS_MAGFANISOTROPIC)
        hr = device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_ANISOTROPIC);
    else if (f & D3DPTFILTERCAPS_MAGFLINEAR)
        hr = device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    if (FAILED(hr)) return hr;
    if (f & D3DPTFILTERCAPS_MINFANISOTROPIC)
        hr = device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_ANISOTROPIC);
    else if (f & D3DPTFILTERCAPS_MINFLINEAR)
        hr = device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    // Turns any other success code into D3D_OK.
    return FAILED(hr) ? hr : D3D_OK;
}

HRESULT SetUpLight(IDirect3DDevice7 *device) {
    // Enabling a light that was never set gives it default values, which SetLight then replaces.
    HRESULT hr = device->LightEnable(0, TRUE);
    if (FAILED(hr)) return hr;
    D3DLIGHT7 light = ViewLight();
    hr = device->SetLight(0, &light);
    return FAILED(hr) ? hr : D3D_OK;
}

HRESULT SetUpTransforms(IDirect3DDevice7 *device) {
    // Identity only until TDeviceSession::SetWorld supplies another matrix.
    D3DMATRIX world = IdentityMatrix();
    D3DMATRIX view = ViewMatrix();
    D3DMATRIX projection = ProjectionMatrix();
    // Setting a transform on a device just made cannot fail for a reason we could act on.
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    return D3D_OK;
}

// Null places are skipped, so this also cleans up after a set-up that stopped partway. The places
// are cleared even on failure: if something else still holds the device, its count stays above 0
// and E_FAIL is returned, but the caller no longer has the pointer.
HRESULT ReleaseSurfacesAndDevice(IDirectDrawSurface7 **primary, IDirectDrawSurface7 **back,
                                 IDirect3DDevice7 **device) {
    if (*back) (*back)->Release();
    if (*primary) (*primary)->Release();
    ULONG deviceCount = 0;
    if (*device) deviceCount = (*device)->Release();
    *back = nullptr;
    *primary = nullptr;
    *device = nullptr;
    return deviceCount != 0 ? E_FAIL : D3D_OK;
}

HRESULT ReleaseEnvironment(IDirectDraw7 **ddraw, IDirect3D7 **d3d, IDirectDrawSurface7 **primary,
                           IDirect3DDevice7 **device, IDirectDrawSurface7 **back) {
    HRESULT hr = ReleaseSurfacesAndDevice(primary, back, device);
    // While the device is still referenced, the two root objects are neither released nor cleared,
    // so the caller keeps them.
    if (FAILED(hr)) return hr;
    // The Direct3D interface was queried from the DirectDraw object, so it is released first to
    // let the count below reach 0.
    if (*d3d) (*d3d)->Release();
    *d3d = nullptr;
    ULONG ddrawCount = 0;
    if (*ddraw) ddrawCount = (*ddraw)->Release();
    *ddraw = nullptr;
    // A remaining reference is reported although the place is already null, so
    // TDeviceSession::Close shows its message and still moves to None.
    return ddrawCount != 0 ? E_FAIL : D3D_OK;
}
