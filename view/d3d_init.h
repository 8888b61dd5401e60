// Making and releasing the DirectDraw/Direct3D objects, the surfaces and the device.
// Every function returns 0 or the negative code of the first failing step; places are the caller's fields,
// filled when made and cleared when released.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// With depth (the opaque drawing order), the back surface gets a depth buffer before the device is made,
// and the device tests depth and does not blend.
HRESULT CreateEnvironment(HWND window, IDirectDraw7 **ddraw, IDirect3D7 **d3d, IDirectDrawSurface7 **primary,
                          IDirectDrawSurface7 **back, IDirect3DDevice7 **device, bool depth = false);
HRESULT CreateSurfacesAndDevice(HWND window, IDirectDraw7 *ddraw, IDirect3D7 *d3d, IDirectDrawSurface7 **primary,
                                IDirectDrawSurface7 **back, IDirect3DDevice7 **device, bool depth = false);
// A depth buffer of width x height attached to surface (which keeps it), in the deepest format without stencil
// the device offers.
HRESULT AttachDepthBuffer(IDirectDraw7 *ddraw, IDirect3D7 *d3d, IDirectDrawSurface7 *surface, DWORD width,
                          DWORD height);
HRESULT SetUpRenderStates(IDirect3DDevice7 *device);
HRESULT SetUpLight(IDirect3DDevice7 *device);
HRESULT SetUpTransforms(IDirect3DDevice7 *device);
HRESULT ReleaseSurfacesAndDevice(IDirectDrawSurface7 **primary, IDirectDrawSurface7 **back,
                                 IDirect3DDevice7 **device);
HRESULT ReleaseEnvironment(IDirectDraw7 **ddraw, IDirect3D7 **d3d, IDirectDrawSurface7 **primary,
                           IDirect3DDevice7 **device, IDirectDrawSurface7 **back);

// The fixed light and transforms the device is set up with.
D3DLIGHT7 ViewLight();
D3DMATRIX ViewMatrix();
D3DMATRIX ProjectionMatrix();
