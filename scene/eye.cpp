#include "scene/eye.h"

bool EyeInScene(IDirect3DDevice7 *device, float eye[3], float &side) {
    D3DMATRIX w, v, p;
    if (FAILED(device->GetTransform(D3DTRANSFORMSTATE_WORLD, &w)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_VIEW, &v)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &p)))
        return false;
    if (!(p._14 == 0 && p._24 == 0 && p._44 == 0 && p._41 == 0 && p._42 == 0 && p._12 == 0 && p._21 == 0 &&
          p._34 > 0 && p._11 * p._22 != 0))
        return false;
    // m = w v, row vectors; only an affine one has an eye to find.
    float m[4][4] = {};
    const float *a = &w._11, *b = &v._11;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) m[i][j] += a[4 * i + k] * b[4 * k + j];
    if (!(m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] != 0)) return false;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(det != 0 && det == det)) return false;
    // The inverse's rows, cofactors over the determinant.
    float inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    // The eye is the view's origin: -t A^-1, with t the translation row.
    for (int j = 0; j < 3; ++j)
        eye[j] = -(m[3][0] * inv[0][j] + m[3][1] * inv[1][j] + m[3][2] * inv[2][j]);
    side = (det > 0) == (p._11 * p._22 > 0) ? 1.0f : -1.0f;
    for (int j = 0; j < 3; ++j)
        if (!(eye[j] == eye[j])) return false;
    return true;
}
