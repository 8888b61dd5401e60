// The painter operations as the system calls them, outside the frame (whose Paint calls the frame guards as a
// whole): the painter's code runs under the fault guard (runtime/fault_guard.h), and false says it faulted;
// the caller then drops that painter.
#pragma once
#include <string>

#include "bar_painter.h"

// The name is copied; a painter that hands back none has an empty one.
bool CallGetName(IBarPainter *painter, std::string &name);
bool CallAttachDevice(IBarPainter *painter, IDirect3DDevice7 *device);
bool CallDetachDevice(IBarPainter *painter, IDirect3DDevice7 *device);
// Whether the painter answers IID_IPureBarPainter (what it hands back is released at once); pure is false
// for a painter that does not, and for one that faults.
bool CallQueryPure(IBarPainter *painter, bool &pure);
// Paint outside a frame, for what the colours of the bars mean; the texture is null when the painter gives none.
bool CallPaint(IBarPainter *painter, int value, int selected, D3DMATERIAL7 &material, IDirectDrawSurface7 *&texture,
               IDirect3DDevice7 *device);
// The file name (without its folder) of the library that holds the painter or its code, "" when unknown:
// what names a painter whose own name cannot be had.
std::string PainterLibraryName(IBarPainter *painter);
