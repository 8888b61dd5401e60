// One frame of the view onto its surfaces: clear, bars, axis cross, copy to the screen.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include "scene/scene_builder.h"

// window: where the client area is on the screen; clientRect: (0, 0, width, height) of it.
// 0 when the frame reached the screen, else the code of the first failing step.
// lists: draw the bars with the efficient drawing's triangle lists. scene is the factory's builder.
// A fault in a plug-in painter's code fails the frame (its scene ended, nothing copied) and sets *painterFailed.
HRESULT DrawSceneFrame(HWND window, const RECT &clientRect, IDirect3DDevice7 *device, IDirectDrawSurface7 *primary,
                       IDirectDrawSurface7 *back, ICubrix *scene, const D3DMATRIX &coordSystem, bool lists = false,
                       bool *painterFailed = nullptr);
