#include "view/scene_frame.h"

#include "view/axis_indicator.h"

HRESULT DrawSceneFrame(HWND window, const RECT &clientRect, IDirect3DDevice7 *device, IDirectDrawSurface7 *primary,
                       IDirectDrawSurface7 *back, ICubrix *scene, const D3DMATRIX &coordSystem) {
    // Computed every frame so the picture follows the window when it moves.
    RECT screenRect = clientRect;
    ClientToScreen(window, reinterpret_cast<POINT *>(&screenRect.left));
    ClientToScreen(window, reinterpret_cast<POINT *>(&screenRect.right));

    D3DRECT clearRect = {clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
    HRESULT hr = device->Clear(1, &clearRect, D3DCLEAR_TARGET, 0, 0.0f, 0);
    if (FAILED(hr)) return hr;
    hr = device->BeginScene();
    if (FAILED(hr)) return hr;
    hr = scene->Draw(device);
    if (FAILED(hr)) return hr;
    hr = DrawAxisCross(device, coordSystem);
    if (FAILED(hr)) return hr;
    hr = device->EndScene();
    if (FAILED(hr)) return hr;
    RECT source = clientRect;
    hr = primary->Blt(&screenRect, back, &source, DDBLT_WAIT, nullptr);
    if (FAILED(hr)) return hr;
    return D3D_OK;
}
