#include "view/camera.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "dialogs/coord_system.h"
#include "runtime/graphics_binding.h"
#include "view/d3d_init.h"

namespace {

// How far in front of the near plane a fitted box stays: its corners keep a projected depth of at least this.
constexpr double kNearDepth = 0.5;

// The element in row, col (0-based) of the sixteen floats _11 .. _44.
double At(const D3DMATRIX &m, int row, int col) {
    static_assert(sizeof(D3DMATRIX) == 16 * sizeof(float), "sixteen floats, row by row");
    float e[16];
    std::memcpy(e, &m, sizeof e);
    return e[row * 4 + col];
}

// The homogeneous point (p, w) through m.
void Transform(const double p[4], const D3DMATRIX &m, double out[4]) {
    for (int j = 0; j < 4; ++j) out[j] = p[0] * At(m, 0, j) + p[1] * At(m, 1, j) + p[2] * At(m, 2, j) + p[3] * At(m, 3, j);
}

// The point (p, w) through the device's view and the projection: clip coordinates.
void ToClip(const double p[4], const D3DMATRIX &projection, double clip[4]) {
    double view[4];
    Transform(p, ViewMatrix(), view);
    Transform(view, projection, clip);
}

// The data axis a screen direction of the dialog takes, and its sign; no axis for an unknown code.
struct ScreenDirection {
    void (*fill)(float *row, int32_t n);
    int32_t sign;
};
ScreenDirection ScreenDirectionOf(int32_t code) {
    switch (code) {
    case dirUp: return {&TCamera::SetYDirection, +1};
    case dirInto: return {&TCamera::SetZDirection, +1};
    case dirRight: return {&TCamera::SetXDirection, +1};
    case dirDown: return {&TCamera::SetYDirection, -1};
    case dirOutOf: return {&TCamera::SetZDirection, -1};
    case dirLeft: return {&TCamera::SetXDirection, -1};
    default: return {nullptr, 0};
    }
}

// Writes the three elements of one row of the matrix; its fourth stays as it is.
void WriteRow(float &e1, float &e2, float &e3, int32_t code) {
    const ScreenDirection direction = ScreenDirectionOf(code);
    if (!direction.fill) return;
    float row[3] = {e1, e2, e3};
    direction.fill(row, direction.sign);
    e1 = row[0];
    e2 = row[1];
    e3 = row[2];
}

}  // namespace

void SetIdentity(D3DMATRIX *m) {
    if (D3DXBound()) {
        Graphics.D3DXMatrixIdentity(m);
        return;
    }
    *m = IdentityMatrix();
}

void SetIdentity(D3DXQUATERNION *q) {
    if (D3DXBound())
        Graphics.D3DXQuaternionIdentity(q);
    else
        *q = D3DXQUATERNION{0.0f, 0.0f, 0.0f, 1.0f};
}

bool ComposeWorld(D3DMATRIX *out, const D3DMATRIX *c, const D3DMATRIX *r, const D3DMATRIX *t) {
    if (!D3DXBound()) return false;
    // The temporary keeps r and t intact when out is one of them.
    D3DMATRIX product;
    Graphics.D3DXMatrixMultiply(&product, c, r);
    Graphics.D3DXMatrixMultiply(&product, &product, t);
    *out = product;
    return true;
}

bool IsIdentityMatrix(const D3DMATRIX &m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (At(m, r, c) != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

D3DMATRIX FitMatrixFor(const float lo[3], const float hi[3], const D3DMATRIX &turn) {
    return FitMatrixFor(lo, hi, turn, ProjectionMatrix());
}

D3DMATRIX FitMatrixFor(const float lo[3], const float hi[3], const D3DMATRIX &turn, const D3DMATRIX &projection) {
    double centre[3], half[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = (static_cast<double>(lo[k]) + hi[k]) / 2;
        half[k] = (static_cast<double>(hi[k]) - lo[k]) / 2;
    }
    // Clip coordinates are linear in the scale s: a corner at s is s·moved + still, where still is the centre's.
    const double origin[4] = {0, 0, 0, 1};
    double still[4];
    ToClip(origin, projection, still);
    const double m = 1.0 - kFitMargin;
    double scale = HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const double d[4] = {(corner & 1) ? half[0] : -half[0], (corner & 2) ? half[1] : -half[1],
                             (corner & 4) ? half[2] : -half[2], 0};
        double turned[4], moved[4];
        Transform(d, turn, turned);
        turned[3] = 0;  // the turn's translation is not the corner's
        ToClip(turned, projection, moved);
        // Each bound as a + b·s >= 0: inside the margin across and up, between the near depth and the far plane.
        const double bounds[][2] = {
            {m * still[3] - still[0], m * moved[3] - moved[0]}, {m * still[3] + still[0], m * moved[3] + moved[0]},
            {m * still[3] - still[1], m * moved[3] - moved[1]}, {m * still[3] + still[1], m * moved[3] + moved[1]},
            {still[2] - kNearDepth * still[3], moved[2] - kNearDepth * moved[3]},
            {still[3] - still[2], moved[3] - moved[2]},
        };
        for (const auto &b : bounds)
            if (b[1] < 0 && b[0] > 0) scale = std::fmin(scale, b[0] / -b[1]);
    }
    if (!(scale > 0) || !std::isfinite(scale) || scale > FLT_MAX) scale = 1;
    D3DMATRIX f = IdentityMatrix();
    f._11 = f._22 = f._33 = static_cast<float>(scale);
    f._41 = static_cast<float>(-scale * centre[0]);
    f._42 = static_cast<float>(-scale * centre[1]);
    f._43 = static_cast<float>(-scale * centre[2]);
    return f;
}

void PanOffset(int dx, int dy, float depth, int width, int height, float *x, float *y) {
    PanOffset(dx, dy, depth, width, height, ProjectionMatrix(), x, y);
}

void PanOffset(int dx, int dy, float depth, int width, int height, const D3DMATRIX &p, float *x, float *y) {
    // A screen pixel is 2 / (size · scale) of the projection plane, which lies at depth 1.
    *x = width > 0 ? static_cast<float>(2.0 * dx * depth / (static_cast<double>(width) * p._11)) : 0.0f;
    *y = height > 0 ? static_cast<float>(-2.0 * dy * depth / (static_cast<double>(height) * p._22)) : 0.0f;
}

TCamera::TCamera() {
    SetIdentity(&dragRotation_);
    SetIdentity(&dragStartRotation_);
    for (D3DMATRIX *m : {&rotation_, &zoom_, &rotationStep_, &zoomStep_, &coordSystem_, &world_, &fit_, &pan_})
        SetIdentity(m);
}

D3DXVECTOR3 TCamera::MapToSphere(int X, int Y) const {
    const int W = window_.width, H = window_.height;
    const int M = std::max(W, H);
    const float k = static_cast<float>(M) * navScale_ * 0.5f;
    D3DXVECTOR3 p{0.0f, 0.0f, 1.0f};
    // A window without size has no ball: every point is its centre.
    if (!(k > 0.0f)) return p;
    const float x = static_cast<float>(W / 2 - X) / k;
    const float y = static_cast<float>(Y - H / 2) / k;
    const float r = x * x + y * y;
    if (r > 1.0f) {
        const float s = 1.0f / std::sqrt(r);
        p.x = x * s;
        p.y = y * s;
        p.z = 0.0f;
    } else {
        p.x = x;
        p.y = y;
        p.z = std::sqrt(1.0f - r);
    }
    return p;
}

void TCamera::SetMode(TMode mode) {
    switch (mode) {
    case Idle:
        if (mode_ == Rotating) dragStartRotation_ = dragRotation_;
        break;
    case Rotating:
        // The start is where the mouse last moved, not where the button message says.
        arcballPoint_ = MapToSphere(mouseX_, mouseY_);
        break;
    case Zooming:
        zoomAnchorX_ = mouseX_;
        zoomAnchorY_ = mouseY_;
        break;
    case Panning:
        panAnchorX_ = mouseX_;
        panAnchorY_ = mouseY_;
        panDepth_ = SceneViewDepth();
        break;
    default:
        break;
    }
    mode_ = mode;
}

bool TCamera::Press(TButton button, int x, int y, unsigned keys) {
    switch (button) {
    case Left:
        if (mode_ == Idle) SetMode(Rotating);
        if (mode_ != Picking) return false;
        SetMode(Idle);
        return true;
    case Right:
        if (mode_ != Idle) return false;
        // Shift with the right button pans, for mice without a middle button.
        panButton_ = Right;
        SetMode(keys & kShift ? Panning : Zooming);
        return false;
    case Middle:
        if (mode_ != Idle) return false;
        panButton_ = Middle;
        SetMode(Panning);
        return false;
    }
    return false;
}

void TCamera::Release(TButton button, int x, int y, unsigned keys) {
    const bool ends = button == Left     ? mode_ == Rotating
                      : button == Right  ? mode_ == Zooming || (mode_ == Panning && panButton_ == Right)
                                         : mode_ == Panning && panButton_ == Middle;
    if (ends) SetMode(Idle);
}

void TCamera::StartPicking() {
    if (mode_ == Idle) SetMode(Picking);
}

void TCamera::Move(int x, int y, unsigned keys) {
    mouseX_ = x;
    mouseY_ = y;
    if (mode_ == Rotating)
        RotateTo(x, y);
    else if (mode_ == Zooming)
        ZoomTo(keys, x, y);
    else if (mode_ == Panning)
        PanTo(x, y);
}

// One arcball step: the turn that takes the previous arcball point to the point of (X, Y).
void TCamera::RotateTo(int X, int Y) {
    if (!D3DXBound()) return;
    const D3DXVECTOR3 p = MapToSphere(X, Y);
    D3DXVECTOR3 a;
    Graphics.D3DXVec3Cross(&a, &arcballPoint_, &p);
    const D3DXQUATERNION dq{a.x, a.y, a.z, Graphics.D3DXVec3Dot(&arcballPoint_, &p)};
    Graphics.D3DXQuaternionMultiply(&dragRotation_, &dragStartRotation_, &dq);
    D3DXQUATERNION c;
    Graphics.D3DXQuaternionConjugate(&c, &dragRotation_);
    // The transpose of the conjugate's matrix is the matrix of the drag rotation itself.
    Graphics.D3DXMatrixRotationQuaternion(&rotationStep_, &c);
    Graphics.D3DXMatrixTranspose(&rotationStep_, &rotationStep_);
    // The step acts after what was gathered: the scene turns about axes fixed to the viewer.
    Graphics.D3DXMatrixMultiply(&rotation_, &rotation_, &rotationStep_);
    Graphics.D3DXQuaternionIdentity(&dragStartRotation_);
    Graphics.D3DXQuaternionIdentity(&dragRotation_);
    arcballPoint_ = MapToSphere(mouseX_, mouseY_);
}

// One zoom step: vertical motion since the anchor moves the scene along z, only with the right button held;
// it stops before the nearest bar.
void TCamera::ZoomTo(unsigned keys, int X, int Y) {
    const int H = window_.height;
    float d = H != 0 ? static_cast<float>(zoomAnchorY_ - Y) * navScale_ / static_cast<float>(H) : 0.0f;
    if ((keys & kRight) && D3DXBound()) {
        if (keys & kAlt) d *= 10.0f;
        if (keys & kCtrl) d *= 100.0f;
        Graphics.D3DXMatrixTranslation(&zoomStep_, 0.0f, 0.0f, LimitApproach(d * 5.0f));
        Graphics.D3DXMatrixMultiply(&zoom_, &zoom_, &zoomStep_);
    }
    zoomAnchorX_ = X;
    zoomAnchorY_ = Y;
}

// One pan step: the scene moves in the screen plane by the mouse's motion since the previous step, so that what
// lies at the pan's depth stays under the pointer.
void TCamera::PanTo(int X, int Y) {
    Pan(X - panAnchorX_, Y - panAnchorY_);
    panAnchorX_ = X;
    panAnchorY_ = Y;
}

void TCamera::Pan(int dx, int dy) {
    float x = 0.0f, y = 0.0f;
    PanOffset(dx, dy, panDepth_, window_.clientWidth, window_.clientHeight, Projection(), &x, &y);
    pan_._41 += x;
    pan_._42 += y;
}

void TCamera::ResetRotation() {
    SetIdentity(&rotation_);
    SetIdentity(&rotationStep_);
}

void TCamera::ResetAll() {
    SetIdentity(&rotation_);
    SetIdentity(&zoom_);
    SetIdentity(&rotationStep_);
    SetIdentity(&zoomStep_);
    SetIdentity(&fit_);
    SetIdentity(&pan_);
}

void TCamera::Fit(const float lo[3], const float hi[3]) {
    if (!D3DXBound()) return;
    const D3DMATRIX identity = IdentityMatrix();
    D3DMATRIX turn;
    ComposeWorld(&turn, &coordSystem_, &rotation_, &identity);
    // The box as the exaggeration draws it, seen through the projection in force.
    const D3DMATRIX e = ExaggerationMatrix();
    float elo[3], ehi[3];
    for (int k = 0; k < 3; ++k) {
        const float scale = static_cast<float>(At(e, k, k));
        elo[k] = lo[k] * scale;
        ehi[k] = hi[k] * scale;
    }
    fit_ = FitMatrixFor(elo, ehi, turn, Projection());
    // Centred and scaled from the view's own distance: what zooming and panning did before is undone.
    SetIdentity(&zoom_);
    SetIdentity(&zoomStep_);
    SetIdentity(&pan_);
}

void TCamera::MapAxes(const int32_t codes[3]) {
    D3DMATRIX &m = coordSystem_;
    WriteRow(m._11, m._12, m._13, codes[0]);
    WriteRow(m._21, m._22, m._23, codes[1]);
    WriteRow(m._31, m._32, m._33, codes[2]);
}

const D3DMATRIX &TCamera::World() {
    if (!ComposeWorld(&world_, &coordSystem_, &rotation_, &zoom_)) return world_;
    // Each stays out of the product while it is the identity, so that C · R · T is kept bit for bit.
    if (!IsIdentityMatrix(fit_)) Graphics.D3DXMatrixMultiply(&world_, &fit_, &world_);
    if (exaggeration_ != 1.0) {
        const D3DMATRIX e = ExaggerationMatrix();
        Graphics.D3DXMatrixMultiply(&world_, &e, &world_);
    }
    if (!IsIdentityMatrix(pan_)) Graphics.D3DXMatrixMultiply(&world_, &world_, &pan_);
    return world_;
}

float TCamera::SceneViewDepth() {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    if (DrawnBounds) DrawnBounds(lo, hi);
    const double centre[4] = {(static_cast<double>(lo[0]) + hi[0]) / 2, (static_cast<double>(lo[1]) + hi[1]) / 2,
                              (static_cast<double>(lo[2]) + hi[2]) / 2, 1};
    double world[4], view[4];
    Transform(centre, World(), world);
    Transform(world, ViewMatrix(), view);
    // A centre behind the viewer or at infinity gives no depth to move by: the view's own distance serves.
    const double depth = view[2];
    if (!std::isfinite(depth) || depth < 1.0) return static_cast<float>(ViewMatrix()._43);
    return static_cast<float>(depth);
}

void TCamera::SetXDirection(float *v, int32_t n) {
    v[0] = static_cast<float>(n);
    v[1] = 0.0f;
    v[2] = 0.0f;
}

void TCamera::SetYDirection(float *v, int32_t n) {
    v[0] = 0.0f;
    v[1] = static_cast<float>(n);
    v[2] = 0.0f;
}

void TCamera::SetZDirection(float *v, int32_t n) {
    v[0] = 0.0f;
    v[1] = 0.0f;
    v[2] = static_cast<float>(n);
}
