// Test plug-in: takes the registration block for itself, as a library of its own would that publishes
// its own registration there while loaded among the plug-ins; it keeps whatever is registered with it.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "bar_painter.h"

namespace {

void __stdcall KeepForMyself(IBarPainter *) {}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, CUBRIX_PAINTER_MAPPING_NAME);
    void *view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(uintptr_t)) : nullptr;
    if (view) {
        const CubrixRegisterPainterProc mine = &KeepForMyself;
        const uintptr_t address = reinterpret_cast<uintptr_t>(mine);
        std::memcpy(view, &address, sizeof address);
        UnmapViewOfFile(view);
    }
    if (mapping) CloseHandle(mapping);
    return TRUE;
}
