#include "view/frame_state.h"

void SetUpFrameState(TDeviceSession &session, TCamera &camera) {
    D3DMATRIX world = camera.World();
    // A fit scales the normals with the bars, which would change their light: the device rescales them while
    // one is in use.
    session.SetWorld(&world, camera.RescalesNormals());
    // Only true proportions change the projection; the fixed one is the device's from its set-up.
    session.SetProjection(camera.Projection());
}
