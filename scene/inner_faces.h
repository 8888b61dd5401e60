// The faces of a set of boxes that lie on a face of another box: the inner faces of a mesh of cells, which
// no eye outside every box can see.
#pragma once
#include <cstdint>
#include <vector>

// A box by two opposite corners as EX_BARINFO::vertices holds them: a is vertices[0], b is vertices[6].
struct BoxCorners {
    float a[3], b[3];
};

// For each box, a bit per face (in kBoxFaces' order) set where that face has the same rectangle as a face of
// another box with the opposite normal, the two boxes on either side of it; a box thin as nothing on an
// axis, or turned inside out on it, keeps its faces on that axis. Boxes with shown[i] false take no part.
// False without the memory (out is then left empty).
bool FindInnerFaces(const std::vector<BoxCorners> &boxes, const std::vector<bool> &shown,
                    std::vector<unsigned char> &out);
