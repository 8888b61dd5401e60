// Drawing the bars with one indexed triangle list per bar: the picture of Draw with a sixth of its draw calls.
// TExtendedCubrix::DrawLists draws with the same Paint, SetMaterial and SetTexture per bar as Draw, and the
// same triangles in the same order with their corners as the rasteriser takes them from a fan, so the picture
// is the same pixel for pixel. With mergeEqual, consecutive
// drawn bars with an equal material and texture share one draw call: only for painters whose Paint leaves the
// device alone. It returns 0, as Draw does.
#pragma once
#include "scene/extended_cubrix.h"

// Bars one merged call takes at most: 24 vertices each stay within 16-bit indices.
constexpr uint32_t kBarsPerList = 1024;
