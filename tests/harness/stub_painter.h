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

}  // namespace harness
