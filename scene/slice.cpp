#include <algorithm>
#include <cmath>

#include "scene/extended_cubrix.h"

namespace {

float Low(const EX_BARINFO &bar, int axis) { return axis == 0 ? bar.minX : axis == 1 ? bar.minY : bar.minZ; }
float High(const EX_BARINFO &bar, int axis) { return axis == 0 ? bar.maxX : axis == 1 ? bar.maxY : bar.maxZ; }

}  // namespace

bool TExtendedCubrix::SetSlice(int axis, float at) {
    if (axis < 0 || axis > 2 || !std::isfinite(at)) return false;
    // Made here, not at the first step, so that every step after it answers at once.
    SliceFaces(axis);
    slice.axis = axis;
    slice.at = at;
    Changed();
    return true;
}

void TExtendedCubrix::ResetSlice() {
    slice.axis = -1;
    Changed();
}

const std::vector<float> &TExtendedCubrix::SliceFaces(int axis) {
    std::vector<float> &faces = slice.faces[axis];
    if (slice.facesMade[axis]) return faces;
    faces.clear();
    faces.reserve(2 * static_cast<size_t>(count));
    for (uint32_t i = 0; i < count; ++i) {
        // A face at infinity or NaN bounds no cell a plane could stand in.
        const float low = Low(*bars[i], axis), high = High(*bars[i], axis);
        if (std::isfinite(low)) faces.push_back(low);
        if (std::isfinite(high)) faces.push_back(high);
    }
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    faces.shrink_to_fit();
    slice.facesMade[axis] = true;
    return faces;
}

bool TExtendedCubrix::StepSlice(int steps) {
    if (!SliceOn() || steps == 0) return false;
    const std::vector<float> &faces = SliceFaces(slice.axis);
    const float at = slice.at;
    // The cell moved to is [faces[k], faces[k + 1]): up, the one whose lower face is the first above the
    // plane; down, the one below the cell that holds the plane (faces[k + 1] the last face at or below it).
    size_t k;
    if (steps > 0) {
        k = static_cast<size_t>(std::upper_bound(faces.begin(), faces.end(), at) - faces.begin());
        if (k + 1 >= faces.size()) return false;
    } else {
        const size_t atOrBelow = static_cast<size_t>(std::upper_bound(faces.begin(), faces.end(), at) - faces.begin());
        if (atOrBelow < 2) return false;
        k = atOrBelow - 2;
    }
    float middle = faces[k] + (faces[k + 1] - faces[k]) / 2;
    // Two faces a float apart have no middle between them: the lower face stands for the cell.
    if (!(middle < faces[k + 1]) || !std::isfinite(middle)) middle = faces[k];
    slice.at = middle;
    Changed();
    return true;
}

bool TExtendedCubrix::InSlice(const EX_BARINFO &bar) const {
    if (slice.axis < 0) return true;
    const int axis = slice.axis;
    const float at = slice.at;
    if (!(Low(bar, axis) <= at && at < High(bar, axis))) return false;
    // While clipping is on, the plane must also cross the box, or it would cut only the parts cut away.
    if (clipping != 1) return true;
    const float boxLow = clipBox[2 * axis], boxHigh = clipBox[2 * axis + 1];
    return boxLow <= at && at < boxHigh;
}
