// Test plug-in: a blue painter whose first Paint calls the library's export with a bar of its own, in the
// middle of a frame, and writes to standard output what the call returned and whether the heap still holds.
// With CALLING_PAINTER_WHEN=hidden in the environment it calls in the first frame drawn while the view is
// hidden (between two showings) instead, and then sets CALLING_PAINTER_CALLED=1 for its host.
#include <cstdio>
#include <cstring>

#include "cubrix.h"
#include "test_plugin.h"

namespace {

double rightBar[7] = {1.5, -1, -1, 3.5, 1, 1, 0};

BOOL CALLBACK FindView(HWND hwnd, LPARAM found) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char caption[64] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    if (pid == GetCurrentProcessId() && std::strcmp(caption, CUBRIX_VIEW_CAPTION) == 0) {
        *reinterpret_cast<HWND *>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

bool ViewHidden() {
    HWND view = nullptr;
    EnumWindows(FindView, reinterpret_cast<LPARAM>(&view));
    return view && !IsWindowVisible(view);
}

bool WhenHidden() {
    char when[16] = {};
    return GetEnvironmentVariableA("CALLING_PAINTER_WHEN", when, sizeof when) > 0 && std::strcmp(when, "hidden") == 0;
}

void Write(const char *text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, lstrlenA(text), &written, nullptr);
}

class CallingPainter : public PluginPainter {
public:
    const char *__stdcall GetName() override { return "Export caller"; }
    int __stdcall Paint(int, int, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        if (!called_ && (!WhenHidden() || ViewHidden())) {
            called_ = true;  // before the call: a call that came back in here makes no second one
            CallTheExport();
            SetEnvironmentVariableA("CALLING_PAINTER_CALLED", "1");
        }
        PaintFlat(m, texture, 0.1f, 0.2f, 1.0f);
        return 0;
    }

private:
    static void CallTheExport() {
        HMODULE library = GetModuleHandleA(CUBRIX_LIBRARY_NAME);
        auto show = library ? reinterpret_cast<zorShowBarFormProc>(
                                  reinterpret_cast<void *>(GetProcAddress(library, CUBRIX_EXPORT_NAME)))
                            : nullptr;
        if (!show) {
            Write("second call: no export\n");
            return;
        }
        double *columns[7];
        for (int c = 0; c < 7; ++c) columns[c] = &rightBar[c];
        BarMatrix matrix = {1, 7, columns};
        const int result = show(&matrix);
        char line[64];
        std::snprintf(line, sizeof line, "second call: %d\nheap valid: %d\n", result,
                      HeapValidate(GetProcessHeap(), 0, nullptr) ? 1 : 0);
        Write(line);
    }

    bool called_ = false;
};

CallingPainter Painter;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) { return RegisterOnAttach(reason, &Painter); }
