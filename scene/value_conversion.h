// Turning the host's 64-bit float values into bar values.
#pragma once
#include <cstdint>

// Truncates toward zero to a 64-bit integer and keeps its low 32 bits. NaN, infinities and values outside
// the 64-bit range give 0, the low half of the 64-bit "indefinite" integer the processor produces for them.
int32_t TruncateToInt32Low(double value);
