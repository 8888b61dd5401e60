// Where a saved picture's overlays go.
#pragma once
#include <windows.h>

#include <vector>

// The top left corner for a legend of size in a picture of size picture, margin pixels in from two of its edges:
// the first of the top left, bottom left, bottom right and top right corners (the last over the axis cross)
// whose legend covers none of taken (the axes box's labels), else the first that covers the fewest.
POINT PictureLegendPlace(SIZE picture, SIZE legend, int margin, const std::vector<RECT> &taken);
