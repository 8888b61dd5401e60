// The efficient drawing mode: a 32-bit registry value beside ActivePainter. When it is on, frames draw each
// bar with one triangle list (the same picture) and the render loop draws no more frames than the display shows.
#pragma once

// The value's name under HKCU\SOFTWARE\Kellmark\Cubrix; REG_DWORD, 0 or absent = off.
extern const char kEfficientDrawingValue[];

// Whether the value is on; a value of another type or size counts as off. The form takes it with
// SetDrawingMode.
bool ReadDrawingMode();
