// Test plug-in: registers one painter twice.
#include "plugins/plugin_painter.h"

namespace {
class TwicePainter : public PluginPainter {
public:
    const char *__stdcall GetName() override { return "Twice"; }
    int __stdcall Paint(int, int, D3DMATERIAL7 *, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        *texture = nullptr;
        return 0;
    }
};
// A global, so the runtime constructs it before DllMain hands out its address.
TwicePainter Painter;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Both entries hold the same address, so the duplicate arrives within a single
        // registration call.
        IBarPainter *const painters[] = {&Painter, &Painter};
        RegisterWithCubrix(painters, 2);
    }
    return TRUE;
}
