#include "scene/value_conversion.h"

int32_t TruncateToInt32Low(double value) {
    // Both bounds are powers of two, exact as doubles; the negated test also catches NaN.
    const double limit = 9223372036854775808.0;
    if (!(value >= -limit && value < limit)) return 0;
    const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}
