// bar_painter.h - the painter contract between cubrix and painter plug-ins.
// Self-contained: a plug-in compiles against this header and the platform's DirectX 7 headers only, in C++
// or in C.
//
// A plug-in is a DLL in the Painters folder. During its DLL_PROCESS_ATTACH it opens the file mapping
// CUBRIX_PAINTER_MAPPING_NAME, reads the address at offset 0 (pointer-sized: 4 bytes in a 32-bit process, 8 in
// a 64-bit one) and calls it (a CubrixRegisterPainterProc) once per painter it offers. Painters and the plug-in stay alive until the process ends.
#ifndef CUBRIX_BAR_PAINTER_H
#define CUBRIX_BAR_PAINTER_H

#include <windows.h>
#include <d3d.h>

// Every operation's calling convention: stdcall on 32-bit x86; 64-bit Windows has one convention only.
#ifndef CUBRIX_CALL
#if defined(_WIN64)
#define CUBRIX_CALL
#else
#define CUBRIX_CALL __stdcall
#endif
#endif

#define CUBRIX_PAINTER_MAPPING_NAME "Cubrix painter file mapping"

#ifdef __cplusplus
// Every operation is CUBRIX_CALL; the first three follow IUnknown. cubrix calls QueryInterface once when the
// painter becomes the active one (for IID_IPureBarPainter below), and never AddRef or Release on the painter.
struct IBarPainter : public IUnknown {
    // Zero-terminated ANSI name, valid while the painter lives.
    virtual const char *CUBRIX_CALL GetName() = 0;
    // The view has made (or re-made) its device.
    virtual void CUBRIX_CALL AttachDevice(IDirect3DDevice7 *device) = 0;
    // Fill *material for a bar and store a texture (or null) in *texture; the result is not used.
    virtual int CUBRIX_CALL Paint(int value, int selected, D3DMATERIAL7 *material,
                                IDirectDrawSurface7 **texture, IDirect3DDevice7 *device) = 0;
    // The device is about to be released.
    virtual void CUBRIX_CALL DetachDevice(IDirect3DDevice7 *device) = 0;
};

// Answered by a painter whose Paint writes nothing but *material and *texture (no device call, no state of
// its own that changes what it paints) and gives the same material and texture for the same value and
// selected flag while one device is attached. cubrix then takes what Paint gives only when the scene, the
// painter or the device changes, and draws the bars in a few large calls.
struct IPureBarPainter : public IUnknown {};
#else
typedef struct IBarPainter IBarPainter;
typedef struct IBarPainterVtbl {
    HRESULT(CUBRIX_CALL *QueryInterface)(IBarPainter *self, REFIID riid, void **ppv);
    ULONG(CUBRIX_CALL *AddRef)(IBarPainter *self);
    ULONG(CUBRIX_CALL *Release)(IBarPainter *self);
    const char *(CUBRIX_CALL *GetName)(IBarPainter *self);
    void(CUBRIX_CALL *AttachDevice)(IBarPainter *self, IDirect3DDevice7 *device);
    int(CUBRIX_CALL *Paint)(IBarPainter *self, int value, int selected, D3DMATERIAL7 *material,
                          IDirectDrawSurface7 **texture, IDirect3DDevice7 *device);
    void(CUBRIX_CALL *DetachDevice)(IBarPainter *self, IDirect3DDevice7 *device);
} IBarPainterVtbl;
struct IBarPainter {
    const IBarPainterVtbl *lpVtbl;
};

// The C form of the interface above: IUnknown's three operations alone.
typedef struct IPureBarPainter {
    const IUnknownVtbl *lpVtbl;
} IPureBarPainter;
#endif

#if defined(__GNUC__)
#define CUBRIX_MAYBE_UNUSED __attribute__((unused))
#else
#define CUBRIX_MAYBE_UNUSED
#endif

// {DF9BA68F-8038-4907-A596-7C84A669A588}: what QueryInterface on a painter is asked for. A painter that
// answers stores an IPureBarPainter pointer with one reference counted (cubrix releases it at once); any
// other answer (E_NOINTERFACE) keeps Paint called for every bar in every frame.
static const IID IID_IPureBarPainter CUBRIX_MAYBE_UNUSED = {
    0xDF9BA68F, 0x8038, 0x4907, {0xA5, 0x96, 0x7C, 0x84, 0xA6, 0x69, 0xA5, 0x88}};

typedef void(CUBRIX_CALL *CubrixRegisterPainterProc)(IBarPainter *painter);

#endif
