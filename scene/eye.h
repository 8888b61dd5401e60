// Where the eye is in the scene's coordinates, from the transforms a device draws with.
#pragma once
#include <windows.h>
#include <d3d.h>

// The eye in the scene's space, from the device's world and view, and on which side of a face's plane the
// eye must be for the device to keep it: +1 outside, -1 where the transforms mirror the turn of the
// corners. False where the device cannot say or the projection is not a perspective from the view's origin.
bool EyeInScene(IDirect3DDevice7 *device, float eye[3], float &side);
