// The world matrix: coordinate system, then rotation, then translation (row vectors, so C · R · T), with the
// fit in front and the pan behind where they are used (F · C · R · T · P).
#pragma once
#include <d3dtypes.h>

#include "d3dx/d3dx_types.h"

// Identity through the bound D3DX functions; without D3DX a plain identity, so the view state stays sound.
void SetIdentity(D3DMATRIX *m);
void SetIdentity(D3DXQUATERNION *q);

// out = c · r · t through the bound D3DX multiply; out may be any of the inputs.
// Leaves out untouched and returns false when D3DX is not bound.
bool ComposeWorld(D3DMATRIX *out, const D3DMATRIX *c, const D3DMATRIX *r, const D3DMATRIX *t);
