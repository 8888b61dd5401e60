// Test plug-in, built once per kind of fault (FAULT_KIND), with its own static runtime as a painter author's
// would be: "Faulty painter" paints value 0 blue and faults in the operation its kind names. Between
// AttachDevice and DetachDevice it holds a reference on the device, as a painter that keeps its device does.
#include <stdexcept>

#include "plugins/plugin_painter.h"

#define FAULT_PAINT_ACCESS 1    // an access violation in Paint, at the bar of value 1000
#define FAULT_PAINT_THROW 2     // a C++ throw in Paint, at the bar of value 1000
#define FAULT_PAINT_MSVC 3      // in Paint, at the bar of value 1000, what a Microsoft C++ throw raises
#define FAULT_ATTACH_ACCESS 4   // an access violation in AttachDevice, after it took its reference
#define FAULT_DETACH_ACCESS 5   // an access violation in DetachDevice, after it gave its reference back
#define FAULT_NAME_ACCESS 6     // an access violation in GetName
#define FAULT_PAINT_OVERFLOW 7  // in Paint, at the bar of value 1000, a recursion without end

namespace {
volatile int *volatile nowhere = nullptr;

// Each level keeps a frame of its own until the stack runs out: the call is not the last thing it does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
__attribute__((noinline)) int Deeper(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    return Deeper(depth + 1) + frame[0];
}
#pragma GCC diagnostic pop

void Fault(int kind) {
    if (kind != FAULT_KIND) return;
    if (kind == FAULT_PAINT_OVERFLOW) Deeper(0);
    if (kind == FAULT_PAINT_THROW) throw std::runtime_error("Faulty painter");
    if (kind == FAULT_PAINT_MSVC) {
        const ULONG_PTR args[3] = {0x19930520, 0, 0};
        RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 3, args);
    }
    *nowhere = kind;
}

class FaultyPainter : public PluginPainter {
public:
    const char *__stdcall GetName() override {
        Fault(FAULT_NAME_ACCESS);
        return "Faulty painter";
    }
    void __stdcall AttachDevice(IDirect3DDevice7 *device) override {
        if (device) device->AddRef();
        device_ = device;
        Fault(FAULT_ATTACH_ACCESS);
    }
    int __stdcall Paint(int value, int, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        if (value == 1000) {
            Fault(FAULT_PAINT_ACCESS);
            Fault(FAULT_PAINT_THROW);
            Fault(FAULT_PAINT_MSVC);
            Fault(FAULT_PAINT_OVERFLOW);
        }
        SetColour(m->diffuse, 0.0f, 0.0f, 1.0f, 1.0f);
        SetColour(m->ambient, 0.0f, 0.0f, 1.0f, 1.0f);
        SetColour(m->specular, 0.0f, 0.0f, 0.0f, 0.0f);
        SetColour(m->emissive, 0.0f, 0.0f, 0.0f, 0.0f);
        m->power = 0.0f;
        *texture = nullptr;
        return 0;
    }
    void __stdcall DetachDevice(IDirect3DDevice7 *) override {
        if (device_) device_->Release();
        device_ = nullptr;
        Fault(FAULT_DETACH_ACCESS);
    }

private:
    IDirect3DDevice7 *device_ = nullptr;
};
FaultyPainter Painter;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        IBarPainter *const painters[] = {&Painter};
        RegisterWithCubrix(painters, 1);
    }
    return TRUE;
}
