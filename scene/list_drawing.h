// Drawing the bars with one indexed triangle list per bar: the picture of Draw with a sixth of its draw calls.
// TExtendedCubrix::DrawLists draws with the same Paint, SetMaterial and SetTexture per bar as Draw, and the
// same triangles in the same order with their corners as the rasteriser takes them from a fan, so the picture
// is the same pixel for pixel. With mergeEqual, consecutive
// drawn bars with an equal material and texture share one draw call: only for painters whose Paint leaves the
// device alone. With an order, the bars are taken in it (DrawInOrder's). It returns 0, as Draw does.
#pragma once
#include "scene/extended_cubrix.h"

// Bars one merged call takes at most: 24 vertices each stay within 16-bit indices.
constexpr uint32_t kBarsPerList = 1024;

// A bar in a list: each face its own four corners with its flat normal, two triangles per face.
constexpr DWORD kVerticesPerBar = 24;
constexpr DWORD kIndicesPerBar = 36;
// The 36 indices of the bar whose first vertex is base, in the corner order of the rasteriser's fans.
void WriteListIndices(WORD *out, WORD base);
// The bar's 24 vertices, faces in Draw's order.
void WriteListVertices(D3DVERTEX *out, const EX_BARINFO &bar);
