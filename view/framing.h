// The fit-to-bars switch: whether the view is fitted to the bars when a scene is shown.
#pragma once

// Whether CUBRIX_FIT_TO_BARS_VALUE is on; 0, absent or a value of another type or size counts as off.
bool ReadFitToBars();
