// The camera's steps beside the drags: the wheel's zoom towards the pointer, the keys' turns and zooms, the
// preset views, and the limit that keeps every zoom in front of the nearest bar and a bar in sight.
#include <cmath>
#include <cstring>

#include "runtime/graphics_binding.h"
#include "view/camera.h"
#include "view/d3d_init.h"

namespace {

// A bar whose nearest corner already lies this much nearer than the stop has been passed (by a turn, a pan
// or a view that starts among the bars): it does not stop the zoom. Wider than the depths' rounding.
constexpr float kPassedMargin = 0.05f;

float Determinant(const float r[3][3]) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

}  // namespace

float TCamera::LimitApproach(float dz, float rx, float ry) {
    if (!(dz < 0.0f) || !ZoomLimit || !D3DXBound()) return dz;
    D3DMATRIX toView;
    const D3DMATRIX view = ViewMatrix();
    Graphics.D3DXMatrixMultiply(&toView, &World(), &view);
    const TZoomLimit limit = ZoomLimit(toView, rx, ry, kNearestStop - kPassedMargin);
    // A bar already at the stop, or none left in sight, lets the scene move away only.
    if (limit.ahead) dz = std::fmax(dz, std::fmin(0.0f, kNearestStop - limit.nearest));
    if (limit.seen) dz = std::fmax(dz, std::fmin(0.0f, limit.lastInSight));
    return dz;
}

float TCamera::SceneSize() {
    float lo[3], hi[3];
    if (!DrawnBounds || !DrawnBounds(lo, hi)) return ViewMatrix()._43;
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += (static_cast<double>(hi[k]) - lo[k]) * (static_cast<double>(hi[k]) - lo[k]);
    // The fit scales evenly; the coordinate system and the rotation keep lengths.
    const double size = std::sqrt(sum) * std::fabs(fit_._11);
    return size > 0 && std::isfinite(size) ? static_cast<float>(size) : ViewMatrix()._43;
}

void TCamera::Wheel(int delta, int x, int y) {
    if (!D3DXBound() || delta == 0) return;
    const int w = window_.clientWidth, h = window_.clientHeight;
    // The line of sight through (x, y): its screen-plane offset per unit of depth.
    const D3DMATRIX p = ProjectionMatrix();
    const float rx = w > 0 ? (2.0f * x / w - 1.0f) / p._11 : 0.0f;
    const float ry = h > 0 ? (1.0f - 2.0f * y / h) / p._22 : 0.0f;
    const float dz = LimitApproach(-kWheelStep * SceneSize() * static_cast<float>(delta) / WHEEL_DELTA, rx, ry);
    // Along that line, so what lies under the pointer stays under it: depth into the zoom, across into the pan.
    Graphics.D3DXMatrixTranslation(&zoomStep_, 0.0f, 0.0f, dz);
    Graphics.D3DXMatrixMultiply(&zoom_, &zoom_, &zoomStep_);
    pan_._41 += rx * dz;
    pan_._42 += ry * dz;
}

void TCamera::ZoomKey(int direction) {
    Wheel(direction * WHEEL_DELTA, window_.clientWidth / 2, window_.clientHeight / 2);
}

void TCamera::TurnBy(float right, float up) {
    if (!D3DXBound()) return;
    // About the viewer's axes, after what was turned so far (as the arcball's steps are): -y moves the front
    // (towards the viewer) to the right, +x moves it up.
    const float ax = std::sin(up / 2), ay = -std::sin(right / 2);
    const D3DXQUATERNION yaw{0.0f, ay, 0.0f, std::cos(right / 2)}, pitch{ax, 0.0f, 0.0f, std::cos(up / 2)};
    D3DMATRIX step;
    for (const D3DXQUATERNION *q : {&yaw, &pitch}) {
        Graphics.D3DXMatrixRotationQuaternion(&step, q);
        Graphics.D3DXMatrixMultiply(&rotation_, &rotation_, &step);
    }
}

D3DMATRIX TCamera::PresetRotation(TPreset preset) const {
    float m[16];
    std::memcpy(m, &coordSystem_, sizeof m);
    const float c[3][3] = {{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}};
    // Up is +Z, unless the coordinate system draws Z downwards (depths).
    const float u = c[2][1] < -0.5f ? -1.0f : 1.0f;
    // The screen direction each data axis is to take (right, up, into the screen); the free axis's sign keeps
    // the coordinate system's handedness, so that R is a rotation.
    float d[3][3] = {};
    int free = 0;
    switch (preset) {
    case FromAbove:
        d[0][0] = 1;
        d[1][1] = 1;
        d[2][2] = -u;
        break;
    case FromNorth:
    case FromSouth:
        d[0][0] = 1;
        d[1][2] = preset == FromNorth ? -1.0f : 1.0f;
        d[2][1] = u;
        break;
    case FromEast:
    case FromWest:
        d[0][2] = preset == FromEast ? -1.0f : 1.0f;
        d[1][0] = 1;
        d[2][1] = u;
        free = 1;
        break;
    }
    if ((Determinant(d) > 0) != (Determinant(c) > 0))
        for (float &e : d[free]) e = -e;
    // C · R = D with C a signed permutation: R = Cᵀ · D.
    float r[16] = {};
    r[15] = 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i * 4 + j] += c[k][i] * d[k][j];
    D3DMATRIX out;
    std::memcpy(&out, r, sizeof out);
    return out;
}
