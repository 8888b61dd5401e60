/*
 * Readies the globals that tests building forms themselves rely on; a D3DX library already bound
 * is kept.
 */
#include "view/view_support.h"

#include "runtime/folders.h"
#include "painters/painter_registry.h"
#include "runtime/graphics_binding.h"

bool BindRunnableD3DX() {
    if (D3DXBound()) return true;
    WorkingDirectory = TestProgramFolder() + "..\\runnable";
    if (GetFileAttributesA(D3DXLibraryPath().c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    BindD3DX();
    return D3DXBound();
}

void StartSystemWithoutPlugins() {
    if (!DirectDrawBound()) BindDirectDraw();
    // Comes before the cursor path, since it may set WorkingDirectory; its result is dropped, so a
    // test needing D3DX checks D3DXBound() itself.
    BindRunnableD3DX();
    CursorsFolder = WorkingDirectory + "\\Cursors\\";
    PaintersFolder = TestProgramFolder() + "no such folder\\";
    CreatePainterRegistry(PaintersFolder);
}
