// The camera's true proportions and vertical exaggeration: the projection for the window's shape and the
// stretch of the upward data axis, both in front of or around the world transform the rest composes.
#include <cfloat>
#include <cmath>

#include "view/camera.h"
#include "view/d3d_init.h"

D3DMATRIX ProjectionFor(bool trueAspect, int width, int height) {
    D3DMATRIX m = ProjectionMatrix();
    if (!trueAspect || width <= 0 || height <= 0) return m;
    // A unit spans _11·width/2 pixels across and _22·height/2 up: equal when the longer side is narrowed.
    if (width > height)
        m._11 = static_cast<float>(m._11 * static_cast<double>(height) / width);
    else if (height > width)
        m._22 = static_cast<float>(m._22 * static_cast<double>(width) / height);
    return m;
}

int UpAxisOf(const D3DMATRIX &c) {
    // The dialog writes signed permutations; of any other matrix the axis nearest to upwards counts.
    const float up[3] = {std::fabs(c._12), std::fabs(c._22), std::fabs(c._32)};
    int axis = -1;
    for (int k = 0; k < 3; ++k)
        if (up[k] > 0.0f && (axis < 0 || up[k] > up[axis])) axis = k;
    return axis;
}

D3DMATRIX TCamera::Projection() const {
    return ProjectionFor(trueAspect_, window_.clientWidth, window_.clientHeight);
}

void TCamera::SetExaggeration(double factor) {
    exaggeration_ = factor > 0 && std::isfinite(factor) && factor <= FLT_MAX ? factor : 1.0;
}

D3DMATRIX TCamera::ExaggerationMatrix() const {
    D3DMATRIX e = IdentityMatrix();
    const float exaggeration = static_cast<float>(exaggeration_);
    switch (UpAxisOf(coordSystem_)) {
    case 0: e._11 = exaggeration; break;
    case 1: e._22 = exaggeration; break;
    case 2: e._33 = exaggeration; break;
    default: break;
    }
    return e;
}
