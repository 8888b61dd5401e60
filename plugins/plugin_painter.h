// What the sample plug-ins share: a painter that lives until the process ends and counts no owner.
#pragma once
#include "bar_painter.h"

class PluginPainter : public IBarPainter {
public:
    HRESULT __stdcall QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    // Plug-in painters are static and never destroyed; the counts only follow COM's form.
    ULONG __stdcall AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }
    ULONG __stdcall Release() override { return static_cast<ULONG>(InterlockedDecrement(&refCount_)); }
    void __stdcall AttachDevice(IDirect3DDevice7 *) override {}
    void __stdcall DetachDevice(IDirect3DDevice7 *) override {}

private:
    LONG refCount_ = 1;
};

// A painter whose Paint writes only the material and the texture, from the value and the selected flag alone:
// it says so, and cubrix draws its bars in a few large calls.
class PurePluginPainter : public PluginPainter {
public:
    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override {
        if (!ppv) return E_POINTER;
        if (!IsEqualGUID(riid, IID_IPureBarPainter)) return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IUnknown *>(this);
        return S_OK;
    }
};

// Opens the block by name and hands each painter to the address it holds; nothing when there is no block.
inline void RegisterWithCubrix(IBarPainter *const *painters, int count) {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, CUBRIX_PAINTER_MAPPING_NAME);
    if (!mapping) return;
    const void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(DWORD_PTR));
    if (view) {
        DWORD_PTR address = 0;
        CopyMemory(&address, view, sizeof address);
        CubrixRegisterPainterProc registerPainter = reinterpret_cast<CubrixRegisterPainterProc>(address);
        if (registerPainter)
            for (int i = 0; i < count; ++i) registerPainter(painters[i]);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
}

inline void SetColour(D3DCOLORVALUE &c, float r, float g, float b, float a) {
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
}
