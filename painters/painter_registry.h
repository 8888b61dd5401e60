// The painters the user can choose from: the default painter first, then those the plug-ins of the
// Painters folder register through the shared block CUBRIX_PAINTER_MAPPING_NAME while being loaded.
#pragma once
#include <cstdint>
#include <string>

#include "bar_painter.h"

// Held across writing the block and loading the plug-ins, so processes starting at once take turns. A process
// that cannot have it within a few seconds goes on with the default painter alone, and says so.
#define CUBRIX_PAINTER_REGISTRATION_MUTEX_NAME "Cubrix painter registration mutex"

// Builds the list and the block, registers the default painter and loads every *.dll of paintersFolder
// (which ends with a backslash), keeping the block at its own RegisterPainter for each of them. Called while
// another registry of this process loads its plug-ins (this library copied among them), it registers the
// default painter only and leaves the block and the plug-ins to that registry.
void CreatePainterRegistry(const std::string &paintersFolder);
// Appends painter (duplicates too); calls nothing on it and counts no reference.
void __stdcall RegisterPainter(IBarPainter *painter);
// A new[] array of the registered painters in registration order; the caller owns the array.
void GetPainters(IBarPainter **&array, uint32_t &count);
// The painter's name as the user sees it; a painter that hands back none, or faults, has an empty one.
std::string PainterName(IBarPainter *painter);
// Closes the block's handle and frees the list; painters and plug-ins stay.
void DestroyPainterRegistry();
