// The view's own slots in the screen's cursor table, beside formlib's built-in crDefault and crArrow.
#pragma once

// Loaded from the cursor folder when the main form is created; an empty slot shows the arrow.
enum CursorSlot : int { crRotate = 100, crZoom = 101, crPick = 102, crPan = 103 };
