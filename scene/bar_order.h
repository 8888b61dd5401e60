// The far-to-near drawing order: the scene's bars sorted by the distance of their centres from the eye, so
// that translucent bars blend as they lie and not as they are listed.
#pragma once
#include <cstdint>
#include <vector>

#include "scene/extended_cubrix.h"

// Every bar's index (hidden ones too), farthest first; equal distances keep the rows' order. A centre that
// has no distance (NaN corners) counts as the farthest. out is resized to the scene's count.
void SortFarToNear(const TExtendedCubrix &scene, const float eye[3], std::vector<uint32_t> &out);

class TBarOrder {
public:
    // The order for the eye that the device's transforms give: sorted again only when the eye, the scene or
    // its revision differs from the last time. Null where the device gives no eye or the memory is missing:
    // the bars are then drawn as listed.
    const uint32_t *FarToNear(const TExtendedCubrix &scene, IDirect3DDevice7 *device);
    // How many times it sorted; for the tests.
    uint32_t Sorts() const { return sorts_; }

private:
    std::vector<uint32_t> order_;
    const TExtendedCubrix *scene_ = nullptr;
    uint32_t revision_ = 0;
    float eye_[3] = {};
    bool sorted_ = false;
    uint32_t sorts_ = 0;
};
