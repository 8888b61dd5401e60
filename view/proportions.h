// True proportions and the vertical exaggeration: two registry values beside EfficientDrawing, read at every
// call of the export and written when the user changes them in the view.
#pragma once

// Whether CUBRIX_TRUE_ASPECT_VALUE is on; 0, absent or a value of another type or size counts as off.
bool ReadTrueAspect();
// CUBRIX_VERTICAL_EXAGGERATION_VALUE as a factor; 1 when it is absent, not a text, or no factor the dialog
// would take.
double ReadExaggeration();
