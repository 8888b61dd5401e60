// One frame of the view onto its surfaces: clear, bars, axis cross, copy to the screen.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "scene/extended_cubrix.h"

// How a frame draws the bars; the form decides it when a painter is activated.
struct TBarDrawing {
    // The efficient drawing's triangle lists instead of Draw.
    bool lists = false;
    // In the lists, one list per run of equal bars: only for a painter known to leave the device alone.
    bool mergeEqual = false;
    // The painter's calls are guarded against faults in its code: for every painter but the built-in ones.
    bool guarded = false;
};

// How bars are drawn with painter: only the built-in painters are known to leave the device alone, so only
// their equal bars are merged, and only other painters' calls are guarded. Null is no painter's code at all.
TBarDrawing BarDrawingFor(const IBarPainter *painter, bool lists);

// window: where the client area is on the screen; clientRect: (0, 0, width, height) of it.
// 0 when the frame reached the screen, else the code of the first failing step.
// A fault in a guarded painter's code fails the frame (its scene ended, nothing copied) and sets *painterFailed.
HRESULT DrawSceneFrame(HWND window, const RECT &clientRect, IDirect3DDevice7 *device, IDirectDrawSurface7 *primary,
                       IDirectDrawSurface7 *back, TExtendedCubrix *scene, const D3DMATRIX &coordSystem,
                       const TBarDrawing &how = TBarDrawing(), bool *painterFailed = nullptr);
