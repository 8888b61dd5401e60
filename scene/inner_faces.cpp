#include "scene/inner_faces.h"

#include <algorithm>
#include <new>

namespace {

// A face on a plane across one axis: the plane and its rectangle on the two other axes, and whose face.
struct FaceKey {
    float at[5];
    uint32_t face;  // box * 2 + 1 for the face at b (the box lies below it), + 0 for the one at a
};

bool Before(const FaceKey &x, const FaceKey &y) {
    for (int k = 0; k < 5; ++k)
        if (x.at[k] != y.at[k]) return x.at[k] < y.at[k];
    return false;
}

// The face bits of kBoxFaces for the face at a and at b, by axis.
constexpr unsigned char kFaceAtA[3] = {1u << 3, 1u << 5, 1u << 0};
constexpr unsigned char kFaceAtB[3] = {1u << 1, 1u << 4, 1u << 2};

}  // namespace

bool FindInnerFaces(const std::vector<BoxCorners> &boxes, const std::vector<bool> &shown,
                    std::vector<unsigned char> &out) {
    const uint32_t count = static_cast<uint32_t>(boxes.size());
    try {
        out.assign(count, 0);
        std::vector<FaceKey> keys;
        keys.reserve(2 * static_cast<size_t>(count));
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            keys.clear();
            for (uint32_t i = 0; i < count; ++i) {
                const BoxCorners &c = boxes[i];
                // NaN fails every comparison, so a box with one is left out here too.
                if (!shown[i] || !(c.a[axis] < c.b[axis])) continue;
                // + 0.0f makes -0 and 0 one key.
                const float lu = std::min(c.a[u], c.b[u]) + 0.0f, hu = std::max(c.a[u], c.b[u]) + 0.0f;
                const float lv = std::min(c.a[v], c.b[v]) + 0.0f, hv = std::max(c.a[v], c.b[v]) + 0.0f;
                if (!(lu <= hu && lv <= hv)) continue;
                keys.push_back(FaceKey{{c.a[axis] + 0.0f, lu, hu, lv, hv}, 2 * i});
                keys.push_back(FaceKey{{c.b[axis] + 0.0f, lu, hu, lv, hv}, 2 * i + 1});
            }
            std::sort(keys.begin(), keys.end(), Before);
            // Within a run of equal faces, each lies on one of the other side where both sides are there.
            for (size_t first = 0, end; first < keys.size(); first = end) {
                bool atA = false, atB = false;
                for (end = first; end < keys.size() && !Before(keys[first], keys[end]); ++end)
                    (keys[end].face & 1u ? atB : atA) = true;
                if (!(atA && atB)) continue;
                for (size_t k = first; k < end; ++k)
                    out[keys[k].face / 2] |= keys[k].face & 1u ? kFaceAtB[axis] : kFaceAtA[axis];
            }
        }
    } catch (const std::bad_alloc &) {
        std::vector<unsigned char>().swap(out);
        return false;
    }
    return true;
}
