/*
 * Both starts differ only in where the folders come from; these must be set first, because the
 * painter registry is created from PaintersFolder.
 */
#include "module/system_start.h"

#include "formlib/formlib.h"
#include "painters/painter_registry.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"

namespace {
void StartAfterFolders() {
    if (!DirectDrawBound()) formlib::Guarded(BindDirectDraw);
    if (!D3DXBound()) formlib::Guarded(BindD3DX);
    formlib::Guarded([] { CreatePainterRegistry(PaintersFolder); });
}
}  // namespace

void StartSystem() {
    formlib::Guarded(ReadFolders);
    StartAfterFolders();
}

void StartSystemIn(const std::string &workingDirectory, const std::string &paintersFolder) {
    WorkingDirectory = workingDirectory;
    // Names are appended directly, so workingDirectory must end with a separator: "C:\x\" gives
    // "C:\x\Cursors\".
    CursorsFolder = workingDirectory + "Cursors\\";
    PaintersFolder = paintersFolder.empty() ? workingDirectory + "Painters\\" : paintersFolder;
    StartAfterFolders();
}
