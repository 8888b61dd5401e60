// The bar record, the pick result and their box geometry.
#pragma once
#include <windows.h>
#include <d3d.h>
#include <cstddef>
#include <cstdint>

#include "cubrix.h"

// The six bounds keep the box as delivered; clipping rewrites only the corners, so RestoreBox can
// rebuild the full box.
struct EX_BARINFO {
    float minX, minY, minZ, maxX, maxY, maxZ;
    // Corners 0 to 3 go round the low z side and 4 to 7 repeat them at high z; the face tables
    // index by this order.
    D3DVERTEX vertices[8];  // corner order; handed to the device as one list, copied as one block
    int32_t value;

    EX_BARINFO(int32_t value, float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    // Texture coordinates shift by the square root of the height: a 2 by 3 box of height 4 gives
    // corner 6 (4, 5).
    void BuildVertices(float x0, float y0, float z0, float x1, float y1, float z1);
    // A bar wholly outside gets inverted corners, which IsVisible keeps from being drawn.
    void ClipToBox(float cminX, float cminY, float cminZ, float cmaxX, float cmaxY, float cmaxZ);
    void RestoreBox();
};

// Pick allocates one per hit and keeps no pointer to it; the bounds are the unclipped ones.
struct EX_PICKINFO {
    float minX, minY, minZ, maxX, maxY, maxZ;
    int32_t value;
    uint32_t index;
};

static_assert(sizeof(D3DVERTEX) == 32, "D3DVERTEX is 8 floats");
static_assert(offsetof(EX_BARINFO, vertices) == 24, "vertices follow the six bounds");
static_assert(sizeof(EX_BARINFO::vertices) == 256, "eight contiguous corners");
static_assert(offsetof(EX_BARINFO, value) == 24 + 256, "value follows the corners");
static_assert(sizeof(EX_PICKINFO) == 32 && offsetof(EX_PICKINFO, index) == 28, "pick result layout");
static_assert(offsetof(BarMatrix, rows) == 0 && offsetof(BarMatrix, cols) == 4 && offsetof(BarMatrix, columns) == 8,
              "BarMatrix's members where a host of either size puts them");
#if defined(_WIN64)
static_assert(sizeof(void *) == 8 && sizeof(BarMatrix) == 16, "BarMatrix as a 64-bit host lays it out");
#else
static_assert(sizeof(void *) == 4, "built for 32-bit hosts");
static_assert(sizeof(BarMatrix) == 12, "BarMatrix as a 32-bit host lays it out");
#endif
