// Painters of the tests and the benchmark that count their calls: the bars drawn, since each bar drawn is
// painted once.
#pragma once
#include <atomic>

#include "tests/harness/stub_painter.h"

namespace harness {

// Counts its Paint calls and answers as the painter it is given does (the stub's empty material without
// one); a delay per call stands for a frame of very many bars. Read from any thread.
class CountingPainter : public StubPainter {
public:
    explicit CountingPainter(const char *name = "counting", IBarPainter *answers = nullptr, DWORD delayMs = 0)
        : StubPainter(name), answers_(answers), delayMs_(delayMs) {}
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        ++paints;
        if (delayMs_) Sleep(delayMs_);
        if (answers_) return answers_->Paint(value, selected, material, texture, device);
        return StubPainter::Paint(value, selected, material, texture, device);
    }
    std::atomic<long> paints{0};

private:
    IBarPainter *answers_;
    DWORD delayMs_;
};

// Every bar the same half-transparent grey, counted; of the plug-in kind for the drawing (not built in), so
// its bars are never merged.
class GreyPainter : public CountingPainter {
public:
    explicit GreyPainter(const char *name = "Timing grey") : CountingPainter(name) {}
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        CountingPainter::Paint(value, selected, material, texture, device);
        *material = Grey();
        return 0;
    }
    static D3DMATERIAL7 Grey() {
        D3DMATERIAL7 m = {};
        m.diffuse.r = m.diffuse.g = m.diffuse.b = 0.5f;
        m.diffuse.a = 0.5f;
        m.ambient = m.diffuse;
        m.power = 20.0f;
        return m;
    }
};

// The same painter telling the view its Paint is pure, as the sample plug-ins do: its bars are drawn from the
// kept lists like the built-in painter's.
class PureGreyPainter : public GreyPainter {
public:
    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override {
        if (!IsEqualGUID(riid, IID_IPureBarPainter)) return E_NOINTERFACE;
        *ppv = &pure_;
        return S_OK;
    }

private:
    struct Pure : IPureBarPainter {
        HRESULT __stdcall QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        ULONG __stdcall AddRef() override { return 1; }
        ULONG __stdcall Release() override { return 1; }
    } pure_;
};

}  // namespace harness
