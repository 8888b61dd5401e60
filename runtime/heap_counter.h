// The library's own count of the bytes it has allocated with new and not yet freed (the "m" diagnostic).
#pragma once
#include <cstddef>

size_t HeapBytesInUse();
