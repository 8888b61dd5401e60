#include "scene/bar_info.h"

#include <cmath>

EX_BARINFO::EX_BARINFO(int32_t value, float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
    : minX(minX), minY(minY), minZ(minZ), maxX(maxX), maxY(maxY), maxZ(maxZ), value(value) {
    // Normals stay defined until drawing writes its own.
    for (D3DVERTEX &v : vertices) v.nx = v.ny = v.nz = 0.0f;
    RestoreBox();
}

void EX_BARINFO::BuildVertices(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // The absolute value keeps s defined for boxes delivered upside down.
    const float s = static_cast<float>(std::sqrt(std::fabs(static_cast<double>(z1) - static_cast<double>(z0))));
    const float sdx = s + dx;
    const float sdy = s + dy;
    struct Corner { float x, y, z, tu, tv; };
    const Corner corners[8] = {
        {x0, y0, z0, 0, 0},  {x1, y0, z0, dx, 0},    {x1, y1, z0, dx, dy},    {x0, y1, z0, 0, dy},
        {x0, y0, z1, s, s},  {x1, y0, z1, sdx, s},   {x1, y1, z1, sdx, sdy},  {x0, y1, z1, s, sdy},
    };
    for (int k = 0; k < 8; ++k) {
        // Normals belong to drawing, which rewrites them per face.
        vertices[k].x = corners[k].x;
        vertices[k].y = corners[k].y;
        vertices[k].z = corners[k].z;
        vertices[k].tu = corners[k].tu;
        vertices[k].tv = corners[k].tv;
    }
}

namespace {
// Written so that a comparison with a NaN gives the clipping bound below and keeps the bar's bound above.
float ClipLower(float bar, float clip) { return bar >= clip ? bar : clip; }
float ClipUpper(float bar, float clip) { return bar > clip ? clip : bar; }
}  // namespace

void EX_BARINFO::ClipToBox(float cminX, float cminY, float cminZ, float cmaxX, float cmaxY, float cmaxZ) {
    BuildVertices(ClipLower(minX, cminX), ClipLower(minY, cminY), ClipLower(minZ, cminZ),
                  ClipUpper(maxX, cmaxX), ClipUpper(maxY, cmaxY), ClipUpper(maxZ, cmaxZ));
}

void EX_BARINFO::RestoreBox() { BuildVertices(minX, minY, minZ, maxX, maxY, maxZ); }
