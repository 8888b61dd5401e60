// In the efficient drawing mode a frame whose inputs are those of the last one drawn is skipped, except
// every kIdleRedrawMs, so a view where nothing moves costs little and still repaints what was uncovered
// or what a painter changes by itself. Under Wine each frame keeps the driver's command thread spinning for
// about 27 ms after it, so a view drawn at the display's rate would keep more than a core busy.
#pragma once
#include <windows.h>

class TMainForm;

constexpr DWORD kIdleRedrawMs = 250;

// True when this frame must be drawn: its inputs changed, the window wants painting, or the last drawn
// frame is kIdleRedrawMs old. Remembers the inputs when it answers true.
bool FrameWanted(TMainForm *form);

// Makes the next frame be drawn whatever its inputs (a new scene was handed over).
void WantNextFrame();
