#include "runtime/graphics_binding.h"

#include "runtime/folders.h"
#include "runtime/message.h"

GraphicsBinding Graphics = {};

namespace {

template <typename Proc>
void Bind(Proc &slot, HMODULE library, const char *name) {
    // A failed load binds nothing: a null handle is never handed to GetProcAddress.
    slot = library ? reinterpret_cast<Proc>(reinterpret_cast<void *>(GetProcAddress(library, name))) : nullptr;
}

}  // namespace

std::string D3DXLibraryPath() { return WorkingDirectory + "\\d3dx.dll"; }

std::wstring D3DXLibraryFile() {
    // The doubled separator is dropped: a \\?\ form would not have it resolved.
    const std::string &folder = WorkingDirectory;
    return FullPath(!folder.empty() && folder.back() == '\\' ? folder + "d3dx.dll" : D3DXLibraryPath());
}

void BindDirectDraw() {
    Graphics.ddrawLibrary = LoadLibraryA("ddraw.dll");
    if (!Graphics.ddrawLibrary) ShowCubrixMessage("Failed to load ddraw.dll");
    Bind(Graphics.DirectDrawCreateEx, Graphics.ddrawLibrary, "DirectDrawCreateEx");
}

void BindD3DX() {
    HMODULE library = nullptr;
    try {
        // By its full path: a bare or relative name would be looked for along the library search order.
        const std::wstring file = D3DXLibraryFile();
        if (!file.empty()) library = LoadLibraryW(file.c_str());
    } catch (...) {
        // No memory for the path: reported as a failed load below.
    }
    Graphics.d3dxLibrary = library;
    if (!library) ShowCubrixMessage("Failed to load D3DX functions.");
    Bind(Graphics.D3DXInitialize, library, "D3DXInitialize");
    Bind(Graphics.D3DXUninitialize, library, "D3DXUnitialize");
    Bind(Graphics.D3DXMatrixIdentity, library, "D3DXMatrixIdentity");
    Bind(Graphics.D3DXMatrixTranslation, library, "D3DXMatrixTranslation");
    Bind(Graphics.D3DXQuaternionIdentity, library, "D3DXQuaternionIdentity");
    Bind(Graphics.D3DXVec3Cross, library, "D3DXVec3Cross");
    Bind(Graphics.D3DXVec3Dot, library, "D3DXVec3Dot");
    Bind(Graphics.D3DXQuaternionConjugate, library, "D3DXQuaternionConjugate");
    Bind(Graphics.D3DXMatrixRotationQuaternion, library, "D3DXMatrixRotationQuaternion");
    Bind(Graphics.D3DXMatrixTranspose, library, "D3DXMatrixTranspose");
    Bind(Graphics.D3DXMatrixMultiply, library, "D3DXMatrixMultiply");
    Bind(Graphics.D3DXQuaternionMultiply, library, "D3DXQuaternionMultiply");
}

bool DirectDrawBound() { return Graphics.DirectDrawCreateEx != nullptr; }

bool D3DXBound() {
    const GraphicsBinding &g = Graphics;
    return g.D3DXInitialize && g.D3DXUninitialize && g.D3DXMatrixIdentity && g.D3DXMatrixTranslation &&
           g.D3DXQuaternionIdentity && g.D3DXVec3Cross && g.D3DXVec3Dot && g.D3DXQuaternionConjugate &&
           g.D3DXMatrixRotationQuaternion && g.D3DXMatrixTranspose && g.D3DXMatrixMultiply &&
           g.D3DXQuaternionMultiply;
}
