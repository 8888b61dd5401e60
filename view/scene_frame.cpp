#include "view/scene_frame.h"

#include "painters/default_painter.h"
#include "scene/extended_cubrix.h"
#include "view/axis_indicator.h"

HRESULT DrawSceneFrame(HWND window, const RECT &clientRect, IDirect3DDevice7 *device, IDirectDrawSurface7 *primary,
                       IDirectDrawSurface7 *back, ICubrix *scene, const D3DMATRIX &coordSystem, bool lists) {
    // Computed every frame so the picture follows the window when it moves.
    RECT screenRect = clientRect;
    ClientToScreen(window, reinterpret_cast<POINT *>(&screenRect.left));
    ClientToScreen(window, reinterpret_cast<POINT *>(&screenRect.right));

    D3DRECT clearRect = {clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
    HRESULT hr = device->Clear(1, &clearRect, D3DCLEAR_TARGET, 0, 0.0f, 0);
    if (FAILED(hr)) return hr;
    hr = device->BeginScene();
    if (FAILED(hr)) return hr;
    if (lists) {
        // Only the built-in painters are known to leave the device alone, so only their bars are merged.
        TExtendedCubrix *builder = static_cast<TExtendedCubrix *>(scene);
        hr = builder->DrawLists(device, IsBuiltInPainter(builder->painter));
    } else {
        hr = scene->Draw(device);
    }
    if (SUCCEEDED(hr)) hr = DrawAxisCross(device, coordSystem);
    // A scene that has begun is ended whatever failed inside it, or every later frame fails to begin one.
    const HRESULT ended = device->EndScene();
    if (FAILED(hr)) return hr;
    if (FAILED(ended)) return ended;
    RECT source = clientRect;
    hr = primary->Blt(&screenRect, back, &source, DDBLT_WAIT, nullptr);
    if (FAILED(hr)) return hr;
    return D3D_OK;
}
