/*
 * Turns a locked surface into plain RGB values, whatever its channel masks, and measures how far
 * two such pictures lie apart. A surface that cannot be locked gives an empty picture, which the
 * comparison answers with -1 for both figures.
 */
#include "bench/pictures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "bench/bench_support.h"

namespace bench {

std::vector<uint32_t> ReadPicture(IDirectDrawSurface7 *surface) {
    std::vector<uint32_t> out;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return out;
    const DDPIXELFORMAT &pf = desc.ddpfPixelFormat;
    const DWORD bytes = pf.dwRGBBitCount / 8, masks[3] = {pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask};
    for (DWORD y = 0; y < desc.dwHeight && y < static_cast<DWORD>(kHeight); ++y)
        for (DWORD x = 0; x < desc.dwWidth && x < static_cast<DWORD>(kWidth); ++x) {
            DWORD p = 0;
            // Rows lie lPitch bytes apart, which may be more than the pixels of a row take.
            std::memcpy(&p, static_cast<const BYTE *>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
            uint32_t rgb = 0;
            for (DWORD mask : masks) {
                DWORD shift = 0;
                while (mask && !(mask >> shift & 1)) ++shift;
                const DWORD top = mask >> shift;
                // Stretches a channel to 0..255: with mask 0xF800 shift is 11 and top 31, so a raw
                // 16 becomes 16 * 255 / 31 = 131. A mask of 0 gives 0.
                rgb = rgb << 8 | (top ? ((p & mask) >> shift) * 255 / top : 0);
            }
            out.push_back(rgb);
        }
    surface->Unlock(nullptr);
    return out;
}

void ComparePictures(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, double &largest,
                     double &share) {
    largest = share = 0;
    if (a.empty() || a.size() != b.size()) {
        largest = share = -1;
        return;
    }
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>(a[i] >> shift & 255) - static_cast<int>(b[i] >> shift & 255)));
        // A pixel counts once however many channels differ: 0x102030 against 0x102533 has a most
        // of 5.
        if (most) ++differing;
        largest = std::max(largest, static_cast<double>(most));
    }
    share = 100.0 * static_cast<double>(differing) / static_cast<double>(a.size());
}


}  // namespace bench
