// A painter of the tests' own: the COM methods answer as the system expects of a painter it never counts
// references on, the device calls do nothing and Paint gives an empty material and no texture. A test
// overrides what it watches.
#pragma once
#include "bar_painter.h"

namespace harness {

class StubPainter : public IBarPainter {
public:
    explicit StubPainter(const char *name) : name_(name) {}
    HRESULT __stdcall QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG __stdcall AddRef() override { return 1; }
    ULONG __stdcall Release() override { return 1; }
    const char *__stdcall GetName() override { return name_; }
    void __stdcall AttachDevice(IDirect3DDevice7 *) override {}
    void __stdcall DetachDevice(IDirect3DDevice7 *) override {}
    int __stdcall Paint(int, int, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        *material = D3DMATERIAL7{};
        *texture = nullptr;
        return 0;
    }

private:
    const char *name_;
};

// A pure painter whose colours are all multiples of 1/255: a vertex carries them exactly.
class StepPainter : public StubPainter {
public:
    StepPainter() : StubPainter("steps of 1/255") {}
    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override {
        if (!IsEqualGUID(riid, IID_IPureBarPainter)) return E_NOINTERFACE;
        *ppv = static_cast<IUnknown *>(this);
        return S_OK;
    }
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *) override {
        const unsigned v = static_cast<unsigned>(value) % 1001u;
        auto step = [](unsigned k) { return static_cast<float>(k % 256u) / 255.0f; };
        m->diffuse = {{step(v)}, {step(3 * v + 40)}, {step(200)}, {step(128)}};
        m->ambient = {{step(255 - v / 4)}, {step(v / 4)}, {step(7 * v)}, {1.0f}};
        m->specular = {{0.3f}, {0.3f}, {0.3f}, {0.3f}};
        const float glow = selected ? 0.4f : 0.0f;
        m->emissive = {{glow}, {glow}, {glow}, {glow}};
        m->power = 20.0f;
        *texture = nullptr;
        return 0;
    }
};

}  // namespace harness
