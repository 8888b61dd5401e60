#include "scene/bar_order.h"

#include <algorithm>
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

const uint32_t *TBarOrder::FarToNear(const TExtendedCubrix &scene, IDirect3DDevice7 *device) {
    float eye[3], side = 1.0f;
    if (!EyeInScene(device, eye, side)) return nullptr;
    if (sorted_ && scene_ == &scene && revision_ == scene.Revision() && order_.size() == scene.count &&
        std::memcmp(eye, eye_, sizeof eye) == 0)
        return order_.data();
    sorted_ = false;
    try {
        SortFarToNear(scene, eye, order_);
    } catch (const std::bad_alloc &) {
        std::vector<uint32_t>().swap(order_);
        return nullptr;
    }
    scene_ = &scene;
    revision_ = scene.Revision();
    std::memcpy(eye_, eye, sizeof eye);
    sorted_ = true;
    ++sorts_;
    return order_.data();
}
