// Test plug-in: registers two painters, then fails its attach, so the loader unloads it again.
#include "plugins/plugin_painter.h"

namespace {
class FailingPainter : public PluginPainter {
public:
    const char *__stdcall GetName() override { return "Unloaded"; }
    int __stdcall Paint(int, int, D3DMATERIAL7 *, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        *texture = nullptr;
        return 0;
    }
};
FailingPainter First, Second;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        IBarPainter *const painters[] = {&First, &Second};
        RegisterWithCubrix(painters, 2);
        return FALSE;
    }
    return TRUE;
}
