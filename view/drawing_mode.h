// The efficient drawing mode: a 32-bit registry value beside ActivePainter. When it is on, frames draw each
// bar with one triangle list (the same picture) and the render loop draws no more frames than the display shows.
#pragma once
#include <atomic>
#include <cstdint>

// The value's name under HKCU\SOFTWARE\Kellmark\Cubrix; REG_DWORD, 0 or absent = off.
extern const char kEfficientDrawingValue[];

// 1 when on. Written on the user-interface thread, read by the render thread at every pass.
extern std::atomic<int32_t> EfficientDrawing;

// Reads the value into EfficientDrawing; a value of another type or size counts as off.
void ReadDrawingMode();
