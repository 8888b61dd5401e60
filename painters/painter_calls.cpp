#include "painters/painter_calls.h"

#include <windows.h>

#include <cstring>

#include "runtime/fault_guard.h"

namespace {
// The built-in painter's calls go through the guard as well: none of these is on a per-frame path.
template <class F>
bool Call(IBarPainter *painter, F &&f) {
    if (!painter) return true;
    TFault fault;
    return RunGuarded(f, &fault);
}

std::string LibraryAt(const void *address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module))
        return std::string();
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(module, path, sizeof path);
    const std::string full(path, n < sizeof path ? n : 0);
    return full.substr(full.find_last_of("\\/") + 1);
}
}  // namespace

bool CallGetName(IBarPainter *painter, std::string &name) {
    const char *text = nullptr;
    size_t length = 0;
    // The text is measured inside the guard: a pointer that leads nowhere faults there.
    const bool returned = Call(painter, [&] {
        text = painter->GetName();
        length = text ? std::strlen(text) : 0;
    });
    if (returned && text) name.assign(text, length);
    else name.clear();
    return returned;
}

bool CallAttachDevice(IBarPainter *painter, IDirect3DDevice7 *device) {
    return Call(painter, [&] { painter->AttachDevice(device); });
}

bool CallDetachDevice(IBarPainter *painter, IDirect3DDevice7 *device) {
    return Call(painter, [&] { painter->DetachDevice(device); });
}

bool CallQueryPure(IBarPainter *painter, bool &pure) {
    pure = false;
    IUnknown *answer = nullptr;
    HRESULT hr = E_NOINTERFACE;
    // The answer is released inside the guard too: its Release is the plug-in's code.
    const bool returned = Call(painter, [&] {
        hr = painter->QueryInterface(IID_IPureBarPainter, reinterpret_cast<void **>(&answer));
        if (SUCCEEDED(hr) && answer) answer->Release();
    });
    pure = returned && SUCCEEDED(hr) && answer != nullptr;
    return returned;
}

bool CallPaint(IBarPainter *painter, int value, int selected, D3DMATERIAL7 &material, IDirectDrawSurface7 *&texture,
               IDirect3DDevice7 *device) {
    texture = nullptr;
    return Call(painter, [&] { painter->Paint(value, selected, &material, &texture, device); });
}

std::string PainterLibraryName(IBarPainter *painter) {
    if (!painter) return std::string();
    // A painter made on the heap is not inside its library; its interface table is.
    std::string name = LibraryAt(painter);
    if (!name.empty()) return name;
    const void *table = nullptr;
    TFault fault;
    if (!RunGuarded([&] { table = *reinterpret_cast<const void *const *>(painter); }, &fault)) return std::string();
    return LibraryAt(table);
}
