// The efficient drawing mode: a 32-bit registry value beside ActivePainter. When it is on, frames draw each
// bar with one triangle list (the same picture) and the render loop draws no more frames than the display shows.
#pragma once

// Whether CUBRIX_EFFICIENT_DRAWING_VALUE is on; 0, absent or a value of another type or size counts as off.
// The form takes it with SetDrawingMode.
bool ReadDrawingMode();
