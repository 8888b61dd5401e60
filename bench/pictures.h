// The pictures of the benchmark's device compared: read off the back surface, then channel by channel.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <cstdint>
#include <vector>

namespace bench {

// The picture on the back surface as 0xRRGGBB per pixel; empty when it cannot be read.
std::vector<uint32_t> ReadPicture(IDirectDrawSurface7 *surface);

// The largest difference of one channel (0..255) and the share of pixels that differ at all (%).
void ComparePictures(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, double &largest,
                     double &share);

}  // namespace bench
