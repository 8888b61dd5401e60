// The number conversions: a 32-bit float written as text reads back as the same float, with '.' and with
// ',' as separator; any text either is refused or reads as a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formlib/number_text.h"

using formlib::number_text::FloatToText;
using formlib::number_text::TextToFloat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size >= 4) {
        float f;
        std::memcpy(&f, data, sizeof f);
        if (std::isfinite(f)) {
            for (char sep : {'.', ','}) {
                const std::string text = FloatToText(f, sep);
                double back = 0;
                if (!TextToFloat(text, sep, back)) std::abort();
                if (!(static_cast<float>(back) == f)) std::abort();
            }
        }
    }
    const std::string text(reinterpret_cast<const char *>(data), size);
    double value = 0;
    if (TextToFloat(text, '.', value) && !std::isfinite(value)) std::abort();
    return 0;
}
