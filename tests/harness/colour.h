// Colours as the tests compare them: a pixel's 8-bit channels, and a material's float channels.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <d3dtypes.h>

#include <cstdlib>
#include <string>

namespace harness {

// 0..255 a channel; {-1, -1, -1} where there is no pixel to read.
struct Colour {
    int r, g, b;
};
inline bool ColourNear(const Colour &a, const Colour &b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// "r,g,b", for a failure's message.
inline std::string Text(const Colour &c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

struct MaterialColour {
    float r, g, b, a;
};
// Each channel of got within tol of want; alpha too when checkAlpha.
inline void ExpectMaterialColour(const D3DCOLORVALUE &got, const MaterialColour &want, float tol,
                                 bool checkAlpha = true) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
    if (checkAlpha) {
        EXPECT_NEAR(got.a, want.a, tol);
    }
}

}  // namespace harness
