// Where a point of the data shows in a view with a real device: the camera's world (the next frame's) and the
// device's view, projection and viewport.
#pragma once
#include <windows.h>
#include <d3d.h>

#include <algorithm>

#include "view/view.h"

struct ScreenPoint {
    double x, y, ndcX, ndcY, w;  // client pixels, normalised device coordinates, and the view depth
};

inline ScreenPoint ProjectInView(TView &form, double px, double py, double pz) {
    IDirect3DDevice7 *device = form.DeviceSession().Device();
    D3DMATRIX m[3];
    const D3DTRANSFORMSTATETYPE states[3] = {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW,
                                             D3DTRANSFORMSTATE_PROJECTION};
    double p[4] = {px, py, pz, 1};
    for (int i = 0; i < 3; ++i) {
        if (i == 0)
            m[i] = form.Camera().World();
        else
            device->GetTransform(states[i], &m[i]);
        const float *e = &m[i]._11;
        double q[4];
        for (int j = 0; j < 4; ++j) q[j] = p[0] * e[j] + p[1] * e[4 + j] + p[2] * e[8 + j] + p[3] * e[12 + j];
        std::copy(q, q + 4, p);
    }
    D3DVIEWPORT7 vp{};
    device->GetViewport(&vp);
    const double nx = p[0] / p[3], ny = p[1] / p[3];
    return {vp.dwX + (1 + nx) * vp.dwWidth / 2, vp.dwY + (1 - ny) * vp.dwHeight / 2, nx, ny, p[3]};
}
