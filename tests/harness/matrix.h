// Matrices as the tests and the benchmark write, build and compare them (row vectors, rows first).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <d3dtypes.h>

#include <cmath>
#include <initializer_list>

namespace harness {

// A matrix written row by row; values past the sixteenth are ignored, missing ones are 0.
inline D3DMATRIX Rows(std::initializer_list<float> values) {
    D3DMATRIX m{};
    float *out = &m._11;
    int n = 0;
    for (float v : values)
        if (n < 16) out[n++] = v;
    return m;
}

inline D3DMATRIX Identity() { return Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); }

// a times b, row vectors.
inline D3DMATRIX Multiply(const D3DMATRIX &a, const D3DMATRIX &b) {
    D3DMATRIX m = {};
    const float *x = &a._11, *y = &b._11;
    float *out = &m._11;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) out[4 * i + j] += x[4 * i + k] * y[4 * k + j];
    return m;
}

// A turn about the vertical (y) by angle in radians.
inline D3DMATRIX AboutVertical(float angle) {
    D3DMATRIX m = Identity();
    m._11 = m._33 = std::cos(angle);
    m._13 = -std::sin(angle);
    m._31 = std::sin(angle);
    return m;
}

// Every element within tol; a failing one is named _RC.
inline void ExpectMatrixNear(const D3DMATRIX &actual, const D3DMATRIX &expected, float tol = 1e-5f) {
    const float *a = &actual._11, *e = &expected._11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], e[i], tol) << "element _" << (i / 4 + 1) << (i % 4 + 1);
}

// A rotation by angle about axis (row vectors).
inline D3DMATRIX Turn(double ax, double ay, double az, double angle) {
    const double n = std::sqrt(ax * ax + ay * ay + az * az);
    const double x = ax / n, y = ay / n, z = az / n, c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return Rows({float(t * x * x + c), float(t * x * y + s * z), float(t * x * z - s * y), 0,
                 float(t * x * y - s * z), float(t * y * y + c), float(t * y * z + s * x), 0,
                 float(t * x * z + s * y), float(t * y * z - s * x), float(t * z * z + c), 0, 0, 0, 0, 1});
}

}  // namespace harness
