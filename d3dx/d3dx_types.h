// The math types that d3dx.dll and its callers share: row-vector matrices (D3DMATRIX, rows first),
// quaternions x, y, z, w and three-vectors.
#pragma once
#include <windows.h>
#include <d3dtypes.h>

typedef D3DMATRIX D3DXMATRIX;
typedef D3DVECTOR D3DXVECTOR3;
struct D3DXQUATERNION {
    float x, y, z, w;
};

// The identity matrix, written out here once for d3dx.dll, the view and the tests.
inline D3DXMATRIX IdentityMatrix() {
    D3DXMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

static_assert(sizeof(D3DXMATRIX) == 64 && sizeof(D3DXVECTOR3) == 12 && sizeof(D3DXQUATERNION) == 16,
              "math type layouts");
