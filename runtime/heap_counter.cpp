// The library's global operator new and delete, counting the bytes of every block currently allocated.
// Only the two base forms are replaced: the runtime's array, nothrow and sized forms all come down to them,
// and a program that replaces a nothrow form of its own still links with this file.
// The count uses the C runtime's own block size, so no header is added and alignment stays malloc's.
#include "runtime/heap_counter.h"

#include <malloc.h>
#include <windows.h>

#include <cstdlib>
#include <new>

namespace {
volatile LONG BytesInUse = 0;
}  // namespace

size_t HeapBytesInUse() {
    const LONG n = InterlockedCompareExchange(&BytesInUse, 0, 0);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void *operator new(size_t size) {
    // As the standard asks: retry through the new-handler until there is none.
    for (;;) {
        if (void *p = std::malloc(size ? size : 1)) {
            InterlockedExchangeAdd(&BytesInUse, static_cast<LONG>(_msize(p)));
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void *p) noexcept {
    if (!p) return;
    InterlockedExchangeAdd(&BytesInUse, -static_cast<LONG>(_msize(p)));
    std::free(p);
}

void operator delete(void *p, size_t) noexcept { operator delete(p); }
