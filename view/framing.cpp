#include "view/framing.h"

#include <windows.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "cubrix.h"
#include "formlib/formlib.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "view/d3d_init.h"
#include "view/main_form.h"
#include "view/world_transform.h"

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

// The point (p, w) through the device's view and projection: clip coordinates.
void ToClip(const double p[4], double clip[4]) {
    double view[4];
    Transform(p, ViewMatrix(), view);
    Transform(view, ProjectionMatrix(), clip);
}

}  // namespace

D3DMATRIX FitMatrixFor(const float lo[3], const float hi[3], const D3DMATRIX &turn) {
    double centre[3], half[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = (static_cast<double>(lo[k]) + hi[k]) / 2;
        half[k] = (static_cast<double>(hi[k]) - lo[k]) / 2;
    }
    // Clip coordinates are linear in the scale s: a corner at s is s·moved + still, where still is the centre's.
    const double origin[4] = {0, 0, 0, 1};
    double still[4];
    ToClip(origin, still);
    const double m = 1.0 - kFitMargin;
    double scale = HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const double d[4] = {(corner & 1) ? half[0] : -half[0], (corner & 2) ? half[1] : -half[1],
                             (corner & 4) ? half[2] : -half[2], 0};
        double turned[4], moved[4];
        Transform(d, turn, turned);
        turned[3] = 0;  // the turn's translation is not the corner's
        ToClip(turned, moved);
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
    const D3DMATRIX p = ProjectionMatrix();
    // A screen pixel is 2 / (size · scale) of the projection plane, which lies at depth 1.
    *x = width > 0 ? static_cast<float>(2.0 * dx * depth / (static_cast<double>(width) * p._11)) : 0.0f;
    *y = height > 0 ? static_cast<float>(-2.0 * dy * depth / (static_cast<double>(height) * p._22)) : 0.0f;
}

bool IsIdentityMatrix(const D3DMATRIX &m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (At(m, r, c) != (r == c ? 1.0 : 0.0)) return false;
    return true;
}

bool ReadFitToBars() { return ReadProductSwitch(CUBRIX_FIT_TO_BARS_VALUE); }

void TMainForm::FitToBars() {
    float lo[3], hi[3];
    if (!SceneBuilder || !D3DXBound() || !SceneBuilder->DrawnBounds(lo, hi)) return;
    const D3DMATRIX identity = IdentityMatrix();
    D3DMATRIX turn;
    ComposeWorld(&turn, &Matrices.CoordSystemMatrix, &Matrices.RotationMatrix, &identity);
    Matrices.FitMatrix = FitMatrixFor(lo, hi, turn);
    // Centred and scaled from the view's own distance: what zooming and panning did before is undone.
    SetIdentity(&Matrices.ZoomMatrix);
    SetIdentity(&Matrices.ZoomStep);
    SetIdentity(&Matrices.PanMatrix);
    ApplyWorldMatrix();
}

void TMainForm::MenuTFitToBarsClick(formlib::TComponent *Sender) { FitToBars(); }

float TMainForm::SceneViewDepth() {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    if (SceneBuilder) SceneBuilder->DrawnBounds(lo, hi);
    const double centre[4] = {(static_cast<double>(lo[0]) + hi[0]) / 2, (static_cast<double>(lo[1]) + hi[1]) / 2,
                              (static_cast<double>(lo[2]) + hi[2]) / 2, 1};
    double world[4], view[4];
    Transform(centre, *ComposeWorldMatrix(), world);
    Transform(world, ViewMatrix(), view);
    // A centre behind the viewer or at infinity gives no depth to move by: the view's own distance serves.
    const double depth = view[2];
    if (!std::isfinite(depth) || depth < 1.0) return static_cast<float>(ViewMatrix()._43);
    return static_cast<float>(depth);
}
