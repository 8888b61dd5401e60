// The far-to-near drawing order: the scene's bars sorted by the distance of their centres from the eye, so
// that translucent bars blend as they lie and not as they are listed.
#pragma once
#include <cstdint>
#include <vector>

#include "scene/extended_cubrix.h"
#include "scene/list_drawing.h"

// Every bar's index (hidden ones too), farthest first; equal distances keep the rows' order. A centre that
// has no distance (NaN corners) counts as the farthest. out is resized to the scene's count.
void SortFarToNear(const TExtendedCubrix &scene, const float eye[3], std::vector<uint32_t> &out);

// Bars a block holds at most: a quarter of a kept vertex buffer (65,535 vertices), so that blocks laid out one
// after another in the buffers waste at most a quarter of them where a block does not fit the rest of one.
constexpr uint32_t kBlockBars = 65535 / kVerticesPerBar / 4;

class TBarOrder {
public:
    // The order for the eye that the device's transforms give: sorted again only when the eye, the scene or
    // its revision differs from the last time. Null where the device gives no eye or the memory is missing:
    // the bars are then drawn as listed.
    //
    // The scene is cut into blocks of nearby bars by planes across an axis (at the median centre, in the gap
    // between the two halves where there is one), until a block holds at most kBlockBars bars; made again
    // with every revision. The order takes the blocks far to near (the side of each plane away from the eye
    // first) and each block's bars by their distance (SortFarToNear's order within it): so the kept lists
    // draw a block from one vertex buffer with one call.
    const uint32_t *FarToNear(const TExtendedCubrix &scene, IDirect3DDevice7 *device);
    // After FarToNear gave an order: every bar's index, the blocks one after another; and each bar's block.
    const uint32_t *Layout() const { return layout_.data(); }
    const uint32_t *BlockOf() const { return blockOf_.data(); }
    uint32_t Blocks() const { return blocks_; }
    // How many times it sorted; for the tests.
    uint32_t Sorts() const { return sorts_; }

private:
    struct Node {
        int axis;        // -1 for a block
        float split;     // the plane across axis
        uint32_t below;  // the nodes of the bars with a centre below the plane, and of the others
        uint32_t above;
        uint32_t block;
    };
    void MakeBlocks(const TExtendedCubrix &scene);
    uint32_t Cut(const TExtendedCubrix &scene, uint32_t *first, uint32_t *last);

    std::vector<uint32_t> order_, sorted_, rank_;
    std::vector<Node> nodes_;
    std::vector<uint32_t> layout_, blockOf_;
    uint32_t blocks_ = 0;
    const TExtendedCubrix *scene_ = nullptr;
    uint32_t revision_ = 0;
    float eye_[3] = {};
    bool valid_ = false, blocksMade_ = false;
    uint32_t sorts_ = 0;
};
