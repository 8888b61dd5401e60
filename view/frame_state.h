// The device state a frame relies on, set from the camera at the frame's start (and before a pick), so that
// no input handler needs to write the device.
#pragma once
#include <d3d.h>

#include "view/camera.h"

// The world transform, and the normal rescaling a fit needs. *normalizing is whether the device was last told
// to rescale: the render state is written only while a fit is in use or when that changes.
void SetUpFrameState(IDirect3DDevice7 *device, TCamera &camera, bool *normalizing);
