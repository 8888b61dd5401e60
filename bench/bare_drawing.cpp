/*
 * Draws the same boxes in two ways: BareBars sends a fan per face straight from the scene's bars,
 * while LimitList copies the corners into its own vertex list once and then draws them in batches.
 * Both take corners and normals from kBoxFaces.
 */
#include "bench/bare_drawing.h"

#include <algorithm>

#include "tests/harness/bar_scenes.h"

namespace bench {

void BareBars(Device &env, TExtendedCubrix &scene, D3DMATERIAL7 &material) {
    for (uint32_t i = 0; i < scene.count; ++i) {
        D3DVERTEX *v = scene.bars[i]->vertices;
        env.device->SetMaterial(&material);
        env.device->SetTexture(0, nullptr);
        for (int f = 0; f < 6; ++f) {
            // A box has 8 corners shared by its faces, so a corner's normal must be rewritten
            // before the face using it is drawn. This changes the scene's own vertices.
            for (WORD k : kBoxFaces[f].corners) {
                v[k].nx = kBoxFaces[f].normal.x;
                v[k].ny = kBoxFaces[f].normal.y;
                v[k].nz = kBoxFaces[f].normal.z;
            }
            env.device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_VERTEX, v, 8,
                                             const_cast<WORD *>(kBoxFaces[f].corners), 4, 0);
        }
    }
}

LimitList::LimitList(TExtendedCubrix &scene) {
    for (uint32_t i = 0; i < scene.count; ++i)
        for (int f = 0; f < 6; ++f)
            for (WORD k : kBoxFaces[f].corners) {
                D3DVERTEX v = scene.bars[i]->vertices[k];
                v.nx = kBoxFaces[f].normal.x;
                v.ny = kBoxFaces[f].normal.y;
                v.nz = kBoxFaces[f].normal.z;
                vertices.push_back(v);
            }
    for (uint32_t b = 0; b < kBarsPerCall; ++b)
        for (WORD f = 0; f < 6; ++f) {
            // Indices count from a batch's first vertex, so one table serves each batch. With
            // 65535 / 24 = 2730 bars the highest index is 65519, which fits a WORD.
            const WORD a = static_cast<WORD>(24 * b + 4 * f);
            const WORD tri[6] = {static_cast<WORD>(a + 1), static_cast<WORD>(a + 2), a,
                                 static_cast<WORD>(a + 2), static_cast<WORD>(a + 3), a};
            indices.insert(indices.end(), tri, tri + 6);
        }
}

void LimitList::Draw(Device &env, D3DMATERIAL7 &material) {
    env.device->SetMaterial(&material);
    env.device->SetTexture(0, nullptr);
    const uint32_t bars = static_cast<uint32_t>(vertices.size() / 24);
    for (uint32_t first = 0; first < bars; first += kBarsPerCall) {
        // 10000 bars go out as 2730, 2730, 2730 and 1810.
        const uint32_t n = std::min(kBarsPerCall, bars - first);
        env.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, &vertices[24 * first], 24 * n,
                                         indices.data(), 36 * n, 0);
    }
}

D3DMATRIX TurningWorld(float angle) { return harness::Multiply(TurnedWorld(), harness::AboutVertical(angle)); }

}  // namespace bench
