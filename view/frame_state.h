// The device state a frame relies on, set from the camera at the frame's start (and before a pick), so that
// no input handler needs to write the device.
#pragma once
#include "view/camera.h"
#include "view/device_session.h"

// The world transform, and the normal rescaling a fit needs (written only while a fit is in use or when that
// changes); the projection where it is not the device's already.
void SetUpFrameState(TDeviceSession &session, TCamera &camera);
