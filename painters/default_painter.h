// The painter built into cubrix: red for value 0 shading to green at 1000, lighter when selected.
#pragma once
#include <cstddef>

#include "bar_painter.h"

class TDefaultBarPainter : public IBarPainter {
public:
    TDefaultBarPainter();

    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override;
    ULONG __stdcall AddRef() override;
    ULONG __stdcall Release() override;
    const char *__stdcall GetName() override;
    void __stdcall AttachDevice(IDirect3DDevice7 *device) override;
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override;
    void __stdcall DetachDevice(IDirect3DDevice7 *device) override;
    virtual ~TDefaultBarPainter() = default;

    TDefaultBarPainter(const TDefaultBarPainter &) = delete;
    TDefaultBarPainter &operator=(const TDefaultBarPainter &) = delete;

    volatile LONG refCount;
    const char *name;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#if defined(_WIN64)
static_assert(offsetof(TDefaultBarPainter, refCount) == 8 && offsetof(TDefaultBarPainter, name) == 16 &&
                  sizeof(TDefaultBarPainter) == 24,
              "vtable pointer, refCount, name");
#else
static_assert(offsetof(TDefaultBarPainter, refCount) == 4 && offsetof(TDefaultBarPainter, name) == 8 &&
                  sizeof(TDefaultBarPainter) == 12,
              "vtable pointer, refCount, name");
#endif
#pragma GCC diagnostic pop

// What the built-in painters set alike: a colour's four channels; the specular and emissive colours of the
// selected bar (0.7 and 0.4) or of the others (plainSpecular and 0), and the power 20.
void SetColour(D3DCOLORVALUE &c, float r, float g, float b, float a);
void SetSelectionLight(D3DMATERIAL7 &material, int selected, float plainSpecular);

// A new default painter holding one reference.
IBarPainter *CreateDefaultPainter();

// True for a painter of this library's own kind (the default painter, the colour scale): its Paint sets
// nothing on the device. Reads only the object's first word (the interface table) or its address, so any
// painter, a plug-in's too, may be passed.
bool IsBuiltInPainter(const IBarPainter *painter);
