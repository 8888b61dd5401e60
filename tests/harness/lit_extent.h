// Where a picture is lit: the bounding box of its lit pixels, for measuring how the bars are shown.
#pragma once
#include <algorithm>

#include "tests/harness/host_driver.h"

namespace harness {

// A bounding box of pixels, right and bottom exclusive; count 0 when none was found.
struct Extent {
    int count = 0, left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Width over height, 0 for an empty box.
    double Ratio() const { return Height() > 0 ? static_cast<double>(Width()) / Height() : 0; }
};

// The pixels of within for which pred(x, y) holds.
template <class Pred>
Extent ExtentOf(const RECT &within, Pred pred) {
    Extent e;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x) {
            if (!pred(x, y)) continue;
            if (e.count++ == 0) e = {1, x, y, x + 1, y + 1};
            e.left = std::min(e.left, x), e.right = std::max(e.right, x + 1);
            e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y + 1);
        }
    return e;
}

// The corner where the view draws its axis cross.
inline RECT CrossCorner(const ClientPicture &p) { return p.Fraction(0.8, 0, 1, 0.25); }

// The lit pixels outside the axis cross's corner: the bars.
inline Extent BarsExtent(const ClientPicture &p) {
    const RECT cross = CrossCorner(p);
    return ExtentOf(RECT{0, 0, p.Width(), p.Height()}, [&](int x, int y) {
        return !IsBlack(p.At(x, y)) && !(x >= cross.left && y < cross.bottom);
    });
}

}  // namespace harness
