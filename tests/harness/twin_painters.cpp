// Test plug-in: two painters of one name, "Twin painter"; the first paints green, the second blue.
// Each logs its device calls ("A+" attach, "A-" detach, "B+", "B-"): in memory, read through TwinLog,
// and appended to the file named by TWIN_PAINTER_LOG when that is set (for host processes).
#include <string>

#include "plugins/plugin_painter.h"

namespace harness {
namespace {

std::string Log;

void Record(const char *entry) {
    Log += entry;
    char path[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA("TWIN_PAINTER_LOG", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, entry, static_cast<DWORD>(lstrlenA(entry)), &written, nullptr);
    CloseHandle(file);
}

class TwinPainter : public PluginPainter {
public:
    TwinPainter(const char *attach, const char *detach, float g, float b)
        : attach_(attach), detach_(detach), g_(g), b_(b) {}
    const char *__stdcall GetName() override { return "Twin painter"; }
    void __stdcall AttachDevice(IDirect3DDevice7 *) override { Record(attach_); }
    void __stdcall DetachDevice(IDirect3DDevice7 *) override { Record(detach_); }
    int __stdcall Paint(int, int, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        SetColour(m->diffuse, 0.0f, g_, b_, 1.0f);
        SetColour(m->ambient, 0.0f, g_, b_, 1.0f);
        SetColour(m->specular, 0.0f, 0.0f, 0.0f, 1.0f);
        SetColour(m->emissive, 0.0f, g_, b_, 1.0f);
        m->power = 1.0f;
        *texture = nullptr;
        return 0;
    }

private:
    const char *attach_, *detach_;
    float g_, b_;
};

TwinPainter First("A+", "A-", 1.0f, 0.0f);
TwinPainter Second("B+", "B-", 0.0f, 1.0f);

}  // namespace
}  // namespace harness

extern "C" __declspec(dllexport) const char *TwinLog() { return harness::Log.c_str(); }
extern "C" __declspec(dllexport) void TwinLogClear() { harness::Log.clear(); }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        IBarPainter *const painters[] = {&harness::First, &harness::Second};
        RegisterWithCubrix(painters, 2);
    }
    return TRUE;
}
