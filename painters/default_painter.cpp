/*
 * Colours a bar by its value and selection: Paint rewrites the whole material, clears the texture
 * and leaves the device alone. The two helpers that set colours also serve the colour scale
 * painter, which passes its own specular level for unselected bars. A painter starts with one
 * reference and deletes itself at the last Release, so a counted one must come from new.
 */
#include "painters/default_painter.h"

#include <cstdint>
#include <new>

#include "painters/colour_scale_painter.h"

// Null when memory runs out, as the allocation does not throw.
IBarPainter *CreateDefaultPainter() { return new (std::nothrow) TDefaultBarPainter(); }

TDefaultBarPainter::TDefaultBarPainter() : refCount(0), name("Default bar painter") {
    InterlockedExchange(&refCount, 1);
}

HRESULT __stdcall TDefaultBarPainter::QueryInterface(REFIID, void **) { return E_NOINTERFACE; }

ULONG __stdcall TDefaultBarPainter::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount)); }

ULONG __stdcall TDefaultBarPainter::Release() {
    const LONG left = InterlockedDecrement(&refCount);
    // Returns the local count: after the decrement another thread's Release may already have
    // deleted the object.
    if (left != 0) return static_cast<ULONG>(left);
    delete this;
    return 0;
}

const char *__stdcall TDefaultBarPainter::GetName() { return name; }

void __stdcall TDefaultBarPainter::AttachDevice(IDirect3DDevice7 *) {}

void __stdcall TDefaultBarPainter::DetachDevice(IDirect3DDevice7 *) {}

void SetColour(D3DCOLORVALUE &c, float r, float g, float b, float a) {
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
}

void SetSelectionLight(D3DMATERIAL7 &material, int selected, float plainSpecular) {
    // Any non-zero flag counts as selected.
    if (selected != 0) {
        SetColour(material.specular, 0.7f, 0.7f, 0.7f, 0.7f);
        SetColour(material.emissive, 0.4f, 0.4f, 0.4f, 0.4f);
    } else {
        SetColour(material.specular, plainSpecular, plainSpecular, plainSpecular, plainSpecular);
        SetColour(material.emissive, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    material.power = 20.0f;
}

int __stdcall TDefaultBarPainter::Paint(int value, int selected, D3DMATERIAL7 *material,
                                        IDirectDrawSurface7 **texture, IDirect3DDevice7 *) {
    *texture = nullptr;
    // Read as unsigned, so negative values count as the top of the scale.
    uint32_t v = static_cast<uint32_t>(value);
    // -1 reads as 4294967295 and becomes 1000; without the cap, 1000 - v would wrap round.
    if (v > 1000) v = 1000;
    SetColour(material->diffuse, 0.7f, 0.7f, 0.7f, 0.5f);
    // Value 250 gives red 0.75 and green 0.25.
    SetColour(material->ambient, static_cast<float>((1000 - v) * 0.001L), static_cast<float>(v * 0.001L), 0.0f,
              1.0f);
    SetSelectionLight(*material, selected, 0.3f);
    return 0;
}

bool IsBuiltInPainter(const IBarPainter *painter) {
    // Kept only for its interface table pointer, which every object of exactly this class shares.
    static const TDefaultBarPainter reference;
    if (IsColourScalePainter(painter)) return true;
    return painter != nullptr &&
           *reinterpret_cast<void *const *>(painter) == *reinterpret_cast<void *const *>(&reference);
}
