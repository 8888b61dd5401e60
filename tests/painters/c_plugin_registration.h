/* What a C test plug-in does when it is loaded: hands its painter to the library through the shared block,
   over the public header alone. Included by file name, so the other processor's compiler finds it too. */
#ifndef C_PLUGIN_REGISTRATION_H
#define C_PLUGIN_REGISTRATION_H
#include "bar_painter.h"

static void RegisterWithCubrix(IBarPainter *painter) {
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, CUBRIX_PAINTER_MAPPING_NAME);
    if (!mapping) return;
    const DWORD_PTR *view = (const DWORD_PTR *)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(DWORD_PTR));
    if (view) {
        CubrixRegisterPainterProc registerPainter = (CubrixRegisterPainterProc)*view;
        if (registerPainter) registerPainter(painter);
        UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
}

#endif
