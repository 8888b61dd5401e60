// The six faces of a bar's box, as both drawing modes draw them: the one table their identical picture rests on.
#pragma once
#include <windows.h>
#include <d3d.h>

struct BoxFace {
    WORD corners[4];  // into EX_BARINFO::vertices, in fan order
    D3DVECTOR normal;  // outward
};

// Clockwise from outside in Direct3D's left-handed space, so the default culling keeps the outer sides.
inline const BoxFace kBoxFaces[6] = {
    {{0, 3, 2, 1}, {{0.0f}, {0.0f}, {-1.0f}}},
    {{1, 2, 6, 5}, {{1.0f}, {0.0f}, {0.0f}}},
    {{5, 6, 7, 4}, {{0.0f}, {0.0f}, {1.0f}}},
    {{4, 7, 3, 0}, {{-1.0f}, {0.0f}, {0.0f}}},
    {{3, 7, 6, 2}, {{0.0f}, {1.0f}, {0.0f}}},
    {{4, 0, 1, 5}, {{0.0f}, {-1.0f}, {0.0f}}},
};
