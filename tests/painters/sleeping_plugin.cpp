// Test plug-in: a plug-in whose attach hangs. It says so through the event "Cubrix test sleeping plug-in
// entered", then stays in its DllMain until "Cubrix test sleeping plug-in released" is set (at most 30 s),
// and registers "Sleeping painter". The process loading it holds the registration all that time.
#include "test_plugin.h"

namespace {

class SleepingPainter : public PluginPainter {
public:
    const char *__stdcall GetName() override { return "Sleeping painter"; }
    int __stdcall Paint(int, int, D3DMATERIAL7 *, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        *texture = nullptr;
        return 0;
    }
};
SleepingPainter Painter;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, "Cubrix test sleeping plug-in entered");
    HANDLE released = CreateEventA(nullptr, TRUE, FALSE, "Cubrix test sleeping plug-in released");
    if (entered) SetEvent(entered);
    if (released) WaitForSingleObject(released, 30000);
    else Sleep(30000);
    if (entered) CloseHandle(entered);
    if (released) CloseHandle(released);
    return RegisterOnAttach(reason, &Painter);
}
