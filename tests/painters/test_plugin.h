// What the C++ test plug-ins of one painter share beyond the samples' helpers: a flat colour for every bar,
// and the registration of their painter when loaded.
#pragma once
#include "plugins/plugin_painter.h"

// Diffuse and ambient (r, g, b), nothing shiny or glowing, no texture.
inline void PaintFlat(D3DMATERIAL7 *m, IDirectDrawSurface7 **texture, float r, float g, float b) {
    SetColour(m->diffuse, r, g, b, 1.0f);
    SetColour(m->ambient, r, g, b, 1.0f);
    SetColour(m->specular, 0, 0, 0, 1);
    SetColour(m->emissive, 0, 0, 0, 1);
    m->power = 0;
    *texture = nullptr;
}

// DllMain's work: the painter goes to the library when the process attaches.
inline BOOL RegisterOnAttach(DWORD reason, IBarPainter *painter) {
    if (reason == DLL_PROCESS_ATTACH) {
        IBarPainter *const painters[] = {painter};
        RegisterWithCubrix(painters, 1);
    }
    return TRUE;
}
