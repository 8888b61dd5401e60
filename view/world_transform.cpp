/*
 * Builds the form's world matrix from the parts held in Matrices and hands it to the device
 * session. ApplyWorldMatrix starts the work: ComposeWorldMatrix multiplies coordinate system,
 * rotation and zoom through ComposeWorld, then adds fit and pan. The setters at the end only store
 * a part, which reaches the device with the next ApplyWorldMatrix.
 */
#include "view/world_transform.h"

#include "runtime/graphics_binding.h"
#include "view/framing.h"
#include "view/main_form.h"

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

D3DMATRIX *TMainForm::ComposeWorldMatrix() {
    // Without D3DX the matrix stays as last composed, and the return keeps the direct multiplies
    // below from running unbound.
    if (!ComposeWorld(&Matrices.WorldMatrix, &Matrices.CoordSystemMatrix, &Matrices.RotationMatrix,
                      &Matrices.ZoomMatrix))
        return &Matrices.WorldMatrix;
    // Each stays out of the product while it is the identity, so that C · R · T is kept bit for bit.
    if (!IsIdentityMatrix(Matrices.FitMatrix))
        Graphics.D3DXMatrixMultiply(&Matrices.WorldMatrix, &Matrices.FitMatrix, &Matrices.WorldMatrix);
    // Multiplied last, so a translation here is not turned by the rotation: 2 along x stays 2
    // along x at any angle.
    if (!IsIdentityMatrix(Matrices.PanMatrix))
        Graphics.D3DXMatrixMultiply(&Matrices.WorldMatrix, &Matrices.WorldMatrix, &Matrices.PanMatrix);
    return &Matrices.WorldMatrix;
}

void TMainForm::ApplyWorldMatrix() {
    if (!device_.DeviceReady()) return;
    device_.SetWorld(ComposeWorldMatrix(), !IsIdentityMatrix(Matrices.FitMatrix));
}

// v needs room for three floats; n carries sign and length, so -1 gives (-1, 0, 0).
void TMainForm::SetXDirection(float *v, int32_t n) {
    v[0] = static_cast<float>(n);
    v[1] = 0.0f;
    v[2] = 0.0f;
}

void TMainForm::SetYDirection(float *v, int32_t n) {
    v[0] = 0.0f;
    v[1] = static_cast<float>(n);
    v[2] = 0.0f;
}

void TMainForm::SetZDirection(float *v, int32_t n) {
    v[0] = 0.0f;
    v[1] = 0.0f;
    v[2] = static_cast<float>(n);
}

void TMainForm::SetRotation(const D3DMATRIX &rotation) { Matrices.RotationMatrix = rotation; }

void TMainForm::SetCoordSystem(const D3DMATRIX &coordSystem) { Matrices.CoordSystemMatrix = coordSystem; }
