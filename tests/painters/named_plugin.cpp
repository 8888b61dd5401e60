// Test plug-in: one painter named after the plug-in's file (copies under other names give other painters).
// It lingers before reading the block, so two processes loading plug-ins at once overlap.
#include "plugins/plugin_painter.h"

namespace {

char Name[MAX_PATH] = "";

class NamedPainter : public PluginPainter {
public:
    const char *__stdcall GetName() override { return Name; }
    int __stdcall Paint(int, int, D3DMATERIAL7 *, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        *texture = nullptr;
        return 0;
    }
};
NamedPainter Painter;

void TakeNameFrom(HINSTANCE self) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, MAX_PATH);
    const char *base = path;
    for (const char *p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    lstrcpynA(Name, base, MAX_PATH);
    for (char *p = Name; *p; ++p)
        if (*p == '.') *p = '\0';
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        TakeNameFrom(self);
        Sleep(300);
        IBarPainter *const painters[] = {&Painter};
        RegisterWithCubrix(painters, 1);
    }
    return TRUE;
}
