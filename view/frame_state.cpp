#include "view/frame_state.h"

void SetUpFrameState(IDirect3DDevice7 *device, TCamera &camera, bool *normalizing) {
    // Unchecked: a device that refuses keeps the last world matrix until the next frame.
    D3DMATRIX world = camera.World();
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    // A fit scales the normals with the bars, which would change their light: the device rescales them while
    // one is in use, and is left as set up otherwise.
    const bool scaled = camera.RescalesNormals();
    if (scaled || *normalizing) {
        device->SetRenderState(D3DRENDERSTATE_NORMALIZENORMALS, scaled ? TRUE : FALSE);
        *normalizing = scaled;
    }
}
