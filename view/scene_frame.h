// One frame of the view onto its surfaces: clear, bars, axis cross, copy to the screen.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "scene/extended_cubrix.h"
#include "scene/list_cache.h"
#include "view/axes_box.h"

// How a frame draws the bars; the form decides it when a painter is activated.
struct TBarDrawing {
    // The efficient drawing's triangle lists instead of Draw.
    bool lists = false;
    // In the lists, one list per run of equal bars: only for a painter known to leave the device alone.
    bool mergeEqual = false;
    // The painter's calls are guarded against faults in its code: for every painter but the built-in ones.
    bool guarded = false;
    // Paint is pure (built in, or the painter answers IID_IPureBarPainter): the lists are drawn from what a
    // TBarListCache keeps, and a frame like the last one needs no redraw of its own.
    bool pure = false;
    // The bars' indices in the order they are drawn (the far-to-near order); null: as listed.
    const uint32_t *order = nullptr;
    // Its blocks, by which the kept lists keep the bars while the order is drawn.
    const TBarOrder *blocks = nullptr;
    // The depth buffer is cleared with the target (the opaque order).
    bool depth = false;
    // The selected bar's edges are drawn over the bars.
    bool edges = false;
    // The bars blend by their faces' opacity instead of their own colour (the colour scale's choice).
    bool byOpacity = false;
};

// How bars are drawn with painter: the built-in painters and those that answer IID_IPureBarPainter are known
// to leave the device alone, so only their equal bars are merged and only they are drawn from the cache, and
// only the built-in painters' calls go unguarded. Null is no painter's code at all. Asks a plug-in painter's
// QueryInterface, under the fault guard: *faulted (where given) says it faulted, and the painter then counts
// as not pure.
TBarDrawing BarDrawingFor(IBarPainter *painter, bool lists, bool *faulted = nullptr);

// The scene onto the device's render target within rect: clear, bars, axis cross; 0, else the code of the first
// failing step. A fault in a guarded painter's code fails it and sets *painterFailed.
HRESULT DrawScene(const RECT &rect, IDirect3DDevice7 *device, TExtendedCubrix *scene, const D3DMATRIX &coordSystem,
                  const TBarDrawing &how, bool *painterFailed = nullptr, TBarListCache *cache = nullptr);

// DrawScene, then the copy to the screen. window: where the client area is on the screen; clientRect: (0, 0, width, height) of it.
// 0 when the frame reached the screen, else the code of the first failing step.
// A fault in a guarded painter's code fails the frame (its scene ended, nothing copied) and sets *painterFailed.
// cache: where a pure painter's lists are kept; without one they are drawn as DrawLists draws them.
// axes: the axes box drawn over the scene before the copy (none without it).
HRESULT DrawSceneFrame(HWND window, const RECT &clientRect, IDirect3DDevice7 *device, IDirectDrawSurface7 *primary,
                       IDirectDrawSurface7 *back, TExtendedCubrix *scene, const D3DMATRIX &coordSystem,
                       const TBarDrawing &how = TBarDrawing(), bool *painterFailed = nullptr,
                       TBarListCache *cache = nullptr, const TAxesBoxFrame *axes = nullptr);
