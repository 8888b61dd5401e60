// bar_painter.h - the painter contract between cubrix and painter plug-ins.
// Self-contained: a plug-in compiles against this header and the platform's DirectX 7 headers only.
//
// A plug-in is a DLL in the Painters folder. During its DLL_PROCESS_ATTACH it opens the file mapping
// CUBRIX_PAINTER_MAPPING_NAME, reads the 32-bit address at offset 0 and calls it (a CubrixRegisterPainterProc)
// once per painter it offers. Painters and the plug-in stay alive until the process ends.
#ifndef CUBRIX_BAR_PAINTER_H
#define CUBRIX_BAR_PAINTER_H

#include <windows.h>
#include <d3d.h>

#define CUBRIX_PAINTER_MAPPING_NAME "Cubrix painter file mapping"

// Every operation is __stdcall; the first three follow IUnknown, which cubrix never calls on painters.
struct IBarPainter : public IUnknown {
    // Zero-terminated ANSI name, valid while the painter lives.
    virtual const char *__stdcall GetName() = 0;
    // The view has made (or re-made) its device.
    virtual void __stdcall AttachDevice(IDirect3DDevice7 *device) = 0;
    // Fill *material for a bar and store a texture (or null) in *texture; the result is not used.
    virtual int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material,
                                IDirectDrawSurface7 **texture, IDirect3DDevice7 *device) = 0;
    // The device is about to be released.
    virtual void __stdcall DetachDevice(IDirect3DDevice7 *device) = 0;
};

typedef void(__stdcall *CubrixRegisterPainterProc)(IBarPainter *painter);

#endif
