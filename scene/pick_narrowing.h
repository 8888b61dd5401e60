// Which bars a pick at a screen point can hit, found with our own arithmetic before the device transforms
// anything: under Wine, ProcessVertices on every corner of a large model is most of a pick's time.
#pragma once
#include <cstdint>
#include <vector>

#include "scene/scene_builder.h"

class TExtendedCubrix;

namespace pick_narrowing {

// The pickable bars, ascending, whose eight corners' screen rectangle under the device's transforms and
// viewport holds (x, y) with a margin wider than the device's rounding, and every pickable bar with a corner
// at or behind the camera plane. False, with out left empty, when the device's state cannot be read.
bool Candidates(IDirect3DDevice7 *device, const TExtendedCubrix &scene, float x, float y,
                std::vector<uint32_t> &out);

}  // namespace pick_narrowing
