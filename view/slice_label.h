// The slice's coordinate written into a frame's picture, at the view's top left, while the slice is on.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include "scene/extended_cubrix.h"

// Writes into back after the scene has ended and before the copy to the screen, so saved pictures hold it
// too; nothing while the slice is off. A surface whose DC cannot be had keeps its picture without the text.
void DrawSliceLabel(IDirectDrawSurface7 *back, const RECT &clientRect, const TExtendedCubrix &scene);
