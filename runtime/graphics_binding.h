// DirectDrawCreateEx and the D3DX entry points, bound by name at attach.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <string>
#include "d3dx/d3dx_types.h"

typedef HRESULT(WINAPI *DirectDrawCreateExProc)(GUID *driver, void **ddraw, REFIID iid, IUnknown *outer);
typedef HRESULT(WINAPI *D3DXInitializeProc)();
typedef HRESULT(WINAPI *D3DXUninitializeProc)();
typedef D3DXMATRIX *(WINAPI *D3DXMatrixIdentityProc)(D3DXMATRIX *out);
typedef D3DXMATRIX *(WINAPI *D3DXMatrixTranslationProc)(D3DXMATRIX *out, float x, float y, float z);
typedef D3DXQUATERNION *(WINAPI *D3DXQuaternionIdentityProc)(D3DXQUATERNION *out);
typedef D3DXVECTOR3 *(WINAPI *D3DXVec3CrossProc)(D3DXVECTOR3 *out, const D3DXVECTOR3 *a, const D3DXVECTOR3 *b);
typedef float(WINAPI *D3DXVec3DotProc)(const D3DXVECTOR3 *a, const D3DXVECTOR3 *b);
typedef D3DXQUATERNION *(WINAPI *D3DXQuaternionConjugateProc)(D3DXQUATERNION *out, const D3DXQUATERNION *q);
typedef D3DXMATRIX *(WINAPI *D3DXMatrixRotationQuaternionProc)(D3DXMATRIX *out, const D3DXQUATERNION *q);
typedef D3DXMATRIX *(WINAPI *D3DXMatrixTransposeProc)(D3DXMATRIX *out, const D3DXMATRIX *m);
typedef D3DXMATRIX *(WINAPI *D3DXMatrixMultiplyProc)(D3DXMATRIX *out, const D3DXMATRIX *a, const D3DXMATRIX *b);
typedef D3DXQUATERNION *(WINAPI *D3DXQuaternionMultiplyProc)(D3DXQUATERNION *out, const D3DXQUATERNION *a,
                                                             const D3DXQUATERNION *b);

// The bound entry points; a pointer is null when its library or name was missing.
struct GraphicsBinding {
    HMODULE ddrawLibrary;
    HMODULE d3dxLibrary;
    DirectDrawCreateExProc DirectDrawCreateEx;
    D3DXInitializeProc D3DXInitialize;
    D3DXUninitializeProc D3DXUninitialize;  // exported as "D3DXUnitialize"
    D3DXMatrixIdentityProc D3DXMatrixIdentity;
    D3DXMatrixTranslationProc D3DXMatrixTranslation;
    D3DXQuaternionIdentityProc D3DXQuaternionIdentity;
    D3DXVec3CrossProc D3DXVec3Cross;
    D3DXVec3DotProc D3DXVec3Dot;
    D3DXQuaternionConjugateProc D3DXQuaternionConjugate;
    D3DXMatrixRotationQuaternionProc D3DXMatrixRotationQuaternion;
    D3DXMatrixTransposeProc D3DXMatrixTranspose;
    D3DXMatrixMultiplyProc D3DXMatrixMultiply;
    D3DXQuaternionMultiplyProc D3DXQuaternionMultiply;
};

extern GraphicsBinding Graphics;

// WorkingDirectory + "\\d3dx.dll": the backslash is added even when the directory ends with one.
std::string D3DXLibraryPath();
// The full path of that file, which BindD3DX loads (with WorkingDirectory empty, d3dx.dll at the root of
// the current drive).
std::wstring D3DXLibraryFile();
void BindDirectDraw();
void BindD3DX();
// The one way callers ask before calling through the pointers: true when every pointer is bound.
bool DirectDrawBound();
bool D3DXBound();
