// The efficient drawing mode: a 32-bit registry value beside ActivePainter. When it is on, frames draw each
// bar with one triangle list (the same picture) and the render loop draws no more frames than the display shows.
#pragma once
#include <atomic>
#include <cstdint>

// 1 when on. Written on the user-interface thread, read by the render thread at every pass.
extern std::atomic<int32_t> EfficientDrawing;

// Reads CUBRIX_EFFICIENT_DRAWING_VALUE into EfficientDrawing; 0, absent or a value of another type or size
// counts as off.
void ReadDrawingMode();
