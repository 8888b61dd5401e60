#include "painters/painter_registry.h"

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "formlib/fp_settings.h"
#include "painters/default_painter.h"
#include "runtime/folders.h"
#include "painters/painter_calls.h"
#include "runtime/message.h"

namespace {

std::vector<IBarPainter *> *Painters = nullptr;
HANDLE MappingHandle = nullptr;
void *BlockView = nullptr;

// In the process's own atom table while a registry of this process loads its plug-ins. A copy of the
// library among them (say a cubrix.dll copied into the Painters folder) finds it and leaves the block and
// the plug-ins to the registry that loads it.
constexpr wchar_t kLoadingPluginsAtom[] = L"Cubrix painter plug-ins loading";

// How long we wait for another process's registration. Loading a folder of plug-ins takes well under a second,
// and processes starting at once queue for it; a plug-in that hangs in its attach would hold every later
// host on the machine for good.
constexpr DWORD kRegistrationWaitMs = 5000;
constexpr char kRegistrationWaitedText[] =
    "The painter registration waited 5 seconds for another program that is still loading its painter "
    "plug-ins: this program's plug-ins are not loaded, and the view goes on with the default painter";

void WriteOwnAddress() {
    const CubrixRegisterPainterProc proc = &RegisterPainter;
    const uintptr_t address = reinterpret_cast<uintptr_t>(proc);
    std::memcpy(BlockView, &address, sizeof address);
}

// Writes our RegisterPainter into the block; false when there is no block the plug-ins could use.
bool PublishRegisterPainter() {
    MappingHandle = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(uintptr_t),
                                       CUBRIX_PAINTER_MAPPING_NAME);
    if (!MappingHandle) return false;
    // The view stays mapped until the process ends: plug-ins may read it at any time.
    BlockView = MapViewOfFile(MappingHandle, FILE_MAP_WRITE, 0, 0, 0);
    if (!BlockView) return false;
    WriteOwnAddress();
    return true;
}

// Every file of the folder, hidden and system ones too; a folder named *.dll is passed over. Each is loaded
// by its full path (a relative folder is taken from the current directory), never along the library
// search order. Throws nothing, so the caller's mutex is always released.
void LoadPlugins(const std::string &folder) {
    WIN32_FIND_DATAW data;
    HANDLE search = INVALID_HANDLE_VALUE;
    std::wstring full;
    try {
        full = FullPath(folder.empty() ? std::string(".\\") : folder);
        if (full.empty()) return;
        search = FindFirstFileW((full + L"*.dll").c_str(), &data);
    } catch (...) {
        return;  // out of memory for the pattern: no plug-ins
    }
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        try {
            // A file that is not a loadable library is passed over; loaded plug-ins stay for good.
            const size_t before = Painters->size();
            // Every plug-in finds our address, whatever a library loaded before it wrote into the block.
            WriteOwnAddress();
            // A library whose attach fails after registering is unloaded again: its painters would
            // point into freed code.
            // A plug-in's attach that changes the floating-point settings leaves them with itself.
            formlib::FpSettingsKeeper fp;
            if (!LoadLibraryW((full + data.cFileName).c_str()) && Painters->size() > before)
                Painters->resize(before);
        } catch (...) {
            // Out of memory for the path: this one is passed over.
        }
    } while (FindNextFileW(search, &data));
    FindClose(search);
}

}  // namespace

void __stdcall RegisterPainter(IBarPainter *painter) {
    if (!Painters) return;
    try {
        Painters->push_back(painter);
    } catch (...) {
        // Out of memory: the painter is not offered; the plug-in that called us goes on.
    }
}

void CreatePainterRegistry(const std::string &paintersFolder) {
    try {
        Painters = new std::vector<IBarPainter *>();
        if (FindAtomW(kLoadingPluginsAtom)) {
            // Loaded as a plug-in of another registry of this process: the block and the plug-ins are its.
            RegisterPainter(CreateDefaultPainter());
            return;
        }
        HANDLE mutex = CreateMutexA(nullptr, FALSE, CUBRIX_PAINTER_REGISTRATION_MUTEX_NAME);
        // An abandoned mutex is ours all the same; without one we go on unguarded.
        if (mutex && WaitForSingleObject(mutex, kRegistrationWaitMs) == WAIT_TIMEOUT) {
            // The holder's plug-ins are reading the block: our address there would send them into a foreign
            // address space, and ours find us through nothing else. So the default painter alone.
            CloseHandle(mutex);
            RegisterPainter(CreateDefaultPainter());
            ShowCubrixMessage(kRegistrationWaitedText);
            return;
        }
        const bool published = PublishRegisterPainter();
        RegisterPainter(CreateDefaultPainter());
        // Without our address in the block a plug-in would call whatever another process left there.
        if (published) {
            const ATOM loading = AddAtomW(kLoadingPluginsAtom);
            LoadPlugins(paintersFolder);
            if (loading) DeleteAtom(loading);
        }
        if (mutex) {
            ReleaseMutex(mutex);
            CloseHandle(mutex);
        }
    } catch (...) {
        // Attach goes on with whatever was registered.
    }
}

void GetPainters(IBarPainter **&array, uint32_t &count) {
    const uint32_t n = Painters ? static_cast<uint32_t>(Painters->size()) : 0;
    array = new IBarPainter *[n];
    for (uint32_t i = 0; i < n; ++i) array[i] = (*Painters)[i];
    count = n;
}

std::string PainterName(IBarPainter *painter) {
    std::string name;
    CallGetName(painter, name);
    return name;
}

void DestroyPainterRegistry() {
    if (MappingHandle) CloseHandle(MappingHandle);
    MappingHandle = nullptr;
    delete Painters;
    Painters = nullptr;
}
