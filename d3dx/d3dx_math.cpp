// The twelve math entry points of d3dx.dll. Row vectors: a point p maps to p * M, and M1 * M2 applies M1
// first. Every result is computed into a temporary, so the output may be one of the inputs.
#include "d3dx/d3dx_types.h"

namespace {

void SetIdentity(D3DXMATRIX &m) { m = IdentityMatrix(); }

float &At(D3DXMATRIX &m, int row, int col) { return (&m._11)[row * 4 + col]; }
float At(const D3DXMATRIX &m, int row, int col) { return (&m._11)[row * 4 + col]; }

}  // namespace

extern "C" {

HRESULT WINAPI D3DXInitialize() { return S_OK; }

HRESULT WINAPI D3DXUnitialize() { return S_OK; }

D3DXMATRIX *WINAPI D3DXMatrixIdentity(D3DXMATRIX *out) {
    SetIdentity(*out);
    return out;
}

D3DXMATRIX *WINAPI D3DXMatrixTranslation(D3DXMATRIX *out, float x, float y, float z) {
    SetIdentity(*out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXQUATERNION *WINAPI D3DXQuaternionIdentity(D3DXQUATERNION *out) {
    *out = D3DXQUATERNION{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
}

D3DXVECTOR3 *WINAPI D3DXVec3Cross(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b) {
    D3DXVECTOR3 r;
    r.x = a->y * b->z - a->z * b->y;
    r.y = a->z * b->x - a->x * b->z;
    r.z = a->x * b->y - a->y * b->x;
    *out = r;
    return out;
}

float WINAPI D3DXVec3Dot(const D3DXVECTOR3 *a, const D3DXVECTOR3 *b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

D3DXQUATERNION *WINAPI D3DXQuaternionConjugate(D3DXQUATERNION *out, const D3DXQUATERNION *q) {
    const D3DXQUATERNION r{-q->x, -q->y, -q->z, q->w};
    *out = r;
    return out;
}

// The row-vector matrix of the rotation a unit quaternion stands for.
D3DXMATRIX *WINAPI D3DXMatrixRotationQuaternion(D3DXMATRIX *out, const D3DXQUATERNION *q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    D3DXMATRIX r;
    SetIdentity(r);
    r._11 = 1.0f - 2.0f * (y * y + z * z);
    r._12 = 2.0f * (x * y + z * w);
    r._13 = 2.0f * (x * z - y * w);
    r._21 = 2.0f * (x * y - z * w);
    r._22 = 1.0f - 2.0f * (x * x + z * z);
    r._23 = 2.0f * (y * z + x * w);
    r._31 = 2.0f * (x * z + y * w);
    r._32 = 2.0f * (y * z - x * w);
    r._33 = 1.0f - 2.0f * (x * x + y * y);
    *out = r;
    return out;
}

D3DXMATRIX *WINAPI D3DXMatrixTranspose(D3DXMATRIX *out, const D3DXMATRIX *m) {
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) At(r, row, col) = At(*m, col, row);
    *out = r;
    return out;
}

D3DXMATRIX *WINAPI D3DXMatrixMultiply(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b) {
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += At(*a, row, k) * At(*b, k, col);
            At(r, row, col) = sum;
        }
    *out = r;
    return out;
}

// The rotation q1 followed by q2: the Hamilton product q2 * q1.
D3DXQUATERNION *WINAPI D3DXQuaternionMultiply(D3DXQUATERNION *out, const D3DXQUATERNION *q1,
                                              const D3DXQUATERNION *q2) {
    const D3DXQUATERNION &p = *q2, &q = *q1;
    D3DXQUATERNION r;
    r.w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    r.x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
    r.y = p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x;
    r.z = p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w;
    *out = r;
    return out;
}

}  // extern "C"
