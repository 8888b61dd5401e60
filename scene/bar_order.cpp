#include "scene/bar_order.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

#include "scene/eye.h"

namespace {

// Squared distances are never negative, so their bits order as unsigned numbers do; NaN is made the
// largest. Inverted, so that an ascending sort puts the farthest first.
uint32_t FarFirstKey(float squared) {
    uint32_t bits;
    std::memcpy(&bits, &squared, sizeof bits);
    if (!(squared == squared)) bits = 0xFFFFFFFFu;
    return ~bits;
}

}  // namespace

void SortFarToNear(const TExtendedCubrix &scene, const float eye[3], std::vector<uint32_t> &out) {
    const uint32_t count = scene.count;
    std::vector<uint32_t> keys(count), keysNext(count), next(count);
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The centre of the corners drawn (cut to the clipping box where it is on).
        const D3DVERTEX *v = scene.bars[i]->vertices;
        const float dx = 0.5f * (v[0].x + v[6].x) - eye[0];
        const float dy = 0.5f * (v[0].y + v[6].y) - eye[1];
        const float dz = 0.5f * (v[0].z + v[6].z) - eye[2];
        keys[i] = FarFirstKey(dx * dx + dy * dy + dz * dz);
        out[i] = i;
    }
    // A stable radix sort, 11 bits a pass: equal keys keep the rows' order, and a frame's sort costs three
    // passes over the bars.
    constexpr int kBits = 11;
    constexpr uint32_t kBuckets = 1u << kBits;
    std::vector<uint32_t> start(kBuckets);
    for (int shift = 0; shift < 32; shift += kBits) {
        std::fill(start.begin(), start.end(), 0u);
        for (uint32_t i = 0; i < count; ++i) ++start[(keys[i] >> shift) & (kBuckets - 1)];
        uint32_t sum = 0;
        for (uint32_t &s : start) {
            const uint32_t n = s;
            s = sum;
            sum += n;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = start[(keys[i] >> shift) & (kBuckets - 1)]++;
            keysNext[at] = keys[i];
            next[at] = out[i];
        }
        keys.swap(keysNext);
        out.swap(next);
    }
}

namespace {

// A bar's centre on an axis, from the corners drawn; a NaN one counts as the largest, so that comparisons
// stay an order.
float Centre(const EX_BARINFO &bar, int axis) {
    const float *lo = &bar.vertices[0].x, *hi = &bar.vertices[6].x;
    const float c = 0.5f * (lo[axis] + hi[axis]);
    return c == c ? c : FLT_MAX;
}
float Lowest(const EX_BARINFO &bar, int axis) {
    const float a = (&bar.vertices[0].x)[axis], b = (&bar.vertices[6].x)[axis];
    return a < b ? a : b;
}
float Highest(const EX_BARINFO &bar, int axis) {
    const float a = (&bar.vertices[0].x)[axis], b = (&bar.vertices[6].x)[axis];
    return a > b ? a : b;
}

}  // namespace

uint32_t TBarOrder::Cut(const TExtendedCubrix &scene, uint32_t *first, uint32_t *last) {
    const size_t n = static_cast<size_t>(last - first);
    const uint32_t at = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(Node{-1, 0.0f, 0, 0, 0});
    // Across the axis on which the centres spread widest.
    int axis = -1;
    float widest = 0.0f;
    if (n > kBlockBars)
        for (int a = 0; a < 3; ++a) {
            float lo = FLT_MAX, hi = -FLT_MAX;
            for (const uint32_t *p = first; p != last; ++p) {
                const float c = Centre(*scene.bars[*p], a);
                if (c < lo) lo = c;
                if (c > hi) hi = c;
            }
            if (hi - lo > widest) {
                widest = hi - lo;
                axis = a;
            }
        }
    // Near the median centre, with every bar of that centre on one side: the rows of a grid stay whole.
    uint32_t *middle = first;
    if (axis >= 0) {
        auto centre = [&](uint32_t bar) { return Centre(*scene.bars[bar], axis); };
        std::nth_element(first, first + n / 2, last, [&](uint32_t a, uint32_t b) { return centre(a) < centre(b); });
        const float median = centre(first[n / 2]);
        middle = std::partition(first, last, [&](uint32_t bar) { return centre(bar) < median; });
        if (middle == first) middle = std::partition(first, last, [&](uint32_t bar) { return centre(bar) <= median; });
    }
    // Small enough, or every centre in one place: a block.
    if (middle == first || middle == last) {
        nodes_[at].block = blocks_;
        for (const uint32_t *p = first; p != last; ++p) blockOf_[*p] = blocks_;
        ++blocks_;
        return at;
    }
    // Where the halves do not overlap, the plane lies in the gap: the eye's side of it then decides exactly.
    float belowTop = -FLT_MAX, aboveBottom = FLT_MAX;
    for (const uint32_t *p = first; p != middle; ++p) {
        const float h = Highest(*scene.bars[*p], axis);
        if (h > belowTop) belowTop = h;
    }
    for (const uint32_t *p = middle; p != last; ++p) {
        const float l = Lowest(*scene.bars[*p], axis);
        if (l < aboveBottom) aboveBottom = l;
    }
    const float split = belowTop <= aboveBottom ? 0.5f * belowTop + 0.5f * aboveBottom : Centre(*scene.bars[*middle], axis);
    const uint32_t below = Cut(scene, first, middle);
    const uint32_t above = Cut(scene, middle, last);
    nodes_[at] = Node{axis, split, below, above, 0};
    return at;
}

void TBarOrder::MakeBlocks(const TExtendedCubrix &scene) {
    const uint32_t count = scene.count;
    nodes_.clear();
    blocks_ = 0;
    blockOf_.assign(count, 0);
    std::vector<uint32_t> bars(count);
    for (uint32_t i = 0; i < count; ++i) bars[i] = i;
    if (count != 0) Cut(scene, bars.data(), bars.data() + count);
    // The blocks one after another, each block's bars in the rows' order.
    std::vector<uint32_t> start(blocks_ + 1, 0);
    for (uint32_t i = 0; i < count; ++i) ++start[blockOf_[i] + 1];
    for (uint32_t b = 0; b < blocks_; ++b) start[b + 1] += start[b];
    layout_.resize(count);
    for (uint32_t i = 0; i < count; ++i) layout_[start[blockOf_[i]]++] = i;
}

const uint32_t *TBarOrder::FarToNear(const TExtendedCubrix &scene, IDirect3DDevice7 *device) {
    float eye[3], side = 1.0f;
    if (!EyeInScene(device, eye, side)) return nullptr;
    const bool sameScene = blocksMade_ && scene_ == &scene && revision_ == scene.Revision() &&
                           blockOf_.size() == scene.count;
    if (sameScene && valid_ && std::memcmp(eye, eye_, sizeof eye) == 0) return order_.data();
    valid_ = false;
    try {
        if (!sameScene) {
            blocksMade_ = false;
            MakeBlocks(scene);
            scene_ = &scene;
            revision_ = scene.Revision();
            blocksMade_ = true;
        }
        // The blocks' ranks far to near: at each plane the side away from the eye first.
        rank_.resize(blocks_);
        uint32_t next = 0;
        std::vector<uint32_t> pending;
        if (!nodes_.empty()) pending.push_back(0);
        while (!pending.empty()) {
            const Node node = nodes_[pending.back()];
            pending.pop_back();
            if (node.axis < 0) {
                rank_[node.block] = next++;
                continue;
            }
            const bool eyeBelow = eye[node.axis] < node.split;
            // Taken last first: the near side goes on the stack before the far one.
            pending.push_back(eyeBelow ? node.below : node.above);
            pending.push_back(eyeBelow ? node.above : node.below);
        }
        SortFarToNear(scene, eye, sorted_);
        // The sorted bars, stably by their block's rank.
        std::vector<uint32_t> start(blocks_ + 1, 0);
        for (uint32_t i = 0; i < scene.count; ++i) ++start[rank_[blockOf_[i]] + 1];
        for (uint32_t b = 0; b < blocks_; ++b) start[b + 1] += start[b];
        order_.resize(scene.count);
        for (uint32_t bar : sorted_) order_[start[rank_[blockOf_[bar]]]++] = bar;
    } catch (const std::bad_alloc &) {
        blocksMade_ = false;
        std::vector<uint32_t>().swap(order_);
        return nullptr;
    }
    std::memcpy(eye_, eye, sizeof eye);
    valid_ = true;
    ++sorts_;
    return order_.data();
}
