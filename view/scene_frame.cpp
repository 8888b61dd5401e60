#include "view/scene_frame.h"

#include "painters/default_painter.h"
#include "painters/painter_calls.h"
#include "runtime/fault_guard.h"
#include "view/axis_indicator.h"
#include "view/slice_label.h"

TBarDrawing BarDrawingFor(IBarPainter *painter, bool lists, bool *faulted) {
    TBarDrawing how;
    how.lists = lists;
    const bool builtIn = IsBuiltInPainter(painter);
    how.guarded = !builtIn && painter != nullptr;
    bool pure = builtIn;
    if (how.guarded && !CallQueryPure(painter, pure) && faulted) *faulted = true;
    how.mergeEqual = how.pure = pure;
    return how;
}

HRESULT DrawScene(const RECT &clientRect, IDirect3DDevice7 *device, TExtendedCubrix *scene,
                  const D3DMATRIX &coordSystem, const TBarDrawing &how, bool *painterFailed, TBarListCache *cache) {
    D3DRECT clearRect = {clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
    HRESULT hr = how.depth ? device->Clear(1, &clearRect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0)
                           : device->Clear(1, &clearRect, D3DCLEAR_TARGET, 0, 0.0f, 0);
    if (FAILED(hr)) return hr;
    hr = device->BeginScene();
    if (FAILED(hr)) return hr;
    auto drawBars = [&] {
        if (!how.lists) hr = how.order ? scene->DrawInOrder(device, how.order) : scene->Draw(device);
        else if (how.pure && cache) hr = cache->Draw(*scene, device, how.order, how.blocks, how.depth);
        else hr = scene->DrawLists(device, how.mergeEqual, how.order);
    };
    // For the bars only; unchecked: a device without the blend factors keeps the blending it has.
    if (how.byOpacity) {
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    if (!how.guarded) {
        drawBars();
    } else {
        // A plug-in's Paint runs once per bar: the whole drawing is guarded once. Left part way, the scene's
        // state is whole all the same (Draw keeps nothing of a bar's but in locals, and the cache counts as
        // not made until its last Paint has returned); the frame fails.
        TFault fault;
        if (!RunGuarded(drawBars, &fault)) {
            hr = E_FAIL;
            if (painterFailed) *painterFailed = true;
        }
    }
    if (how.byOpacity) {
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCCOLOR);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    }
    if (SUCCEEDED(hr) && how.edges) scene->DrawSelectedEdges(device);
    if (SUCCEEDED(hr)) hr = DrawAxisCross(device, coordSystem);
    // A scene that has begun is ended whatever failed inside it, or every later frame fails to begin one.
    const HRESULT ended = device->EndScene();
    if (FAILED(hr)) return hr;
    return FAILED(ended) ? ended : D3D_OK;
}

HRESULT DrawSceneFrame(HWND window, const RECT &clientRect, IDirect3DDevice7 *device, IDirectDrawSurface7 *primary,
                       IDirectDrawSurface7 *back, TExtendedCubrix *scene, const D3DMATRIX &coordSystem,
                       const TBarDrawing &how, bool *painterFailed, TBarListCache *cache,
                       const TAxesBoxFrame *axes) {
    // Computed every frame so the picture follows the window when it moves.
    RECT screenRect = clientRect;
    ClientToScreen(window, reinterpret_cast<POINT *>(&screenRect.left));
    ClientToScreen(window, reinterpret_cast<POINT *>(&screenRect.right));
    HRESULT hr = DrawScene(clientRect, device, scene, coordSystem, how, painterFailed, cache);
    if (FAILED(hr)) return hr;
    // Onto the surface, not the screen: a saved picture, taken from the surface, holds it too.
    if (axes && axes->box)
        axes->box->Draw(back, *scene, axes->world, axes->projection, clientRect.right - clientRect.left,
                        clientRect.bottom - clientRect.top);
    if (scene) DrawSliceLabel(back, clientRect, *scene);
    RECT source = clientRect;
    hr = primary->Blt(&screenRect, back, &source, DDBLT_WAIT, nullptr);
    if (FAILED(hr)) return hr;
    return D3D_OK;
}
