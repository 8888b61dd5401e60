// Test library built apart from the tests, as a painter plug-in is (its own static runtime): each kind of
// fault a plug-in's code can raise, on request.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace {
volatile int *volatile nowhere = nullptr;
volatile int zero = 0;

#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Deeper(int n) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(n);
    return Deeper(n + 1) + pad[0];
}
// Frames smaller than a page: the overflow comes when the stack is at its guard page, not a page above it.
int Shallower(int n) {
    volatile char pad[256];
    pad[0] = static_cast<char>(n);
    return Shallower(n + 1) + pad[0];
}
}  // namespace

extern "C" __declspec(dllexport) int __cdecl RaiseFault(int kind) {
    switch (kind) {
    case 1: *nowhere = 1; break;                                           // access violation
    case 2: throw std::runtime_error("thrown by the faulting library");   // ends in its own terminate
    case 3: {                                                              // what a Microsoft C++ throw raises
        const ULONG_PTR args[3] = {0x19930520, 0, 0};
        RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 3, args);
        break;
    }
    case 4: std::abort();
    case 5: return 7 / zero;                                               // integer division by zero
    case 6: return Deeper(0);                                              // stack overflow
    case 10: return Shallower(0);                                          // the same in small frames
    case 7: {                                                              // the x87 stack left full
        asm volatile("fld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1" ::: "memory");
        *nowhere = 1;
        break;
    }
    case 8: RaiseException(0x0EEDFADE, EXCEPTION_NONCONTINUABLE, 0, nullptr); break;  // a Delphi raise
    case 9: {  // no fault: Delphi's floating-point settings (exceptions unmasked), left in force on return
        const unsigned short cw = 0x1332;
        const unsigned int mxcsr = 0x1900;
        asm volatile("fldcw %0\n\tldmxcsr %1" : : "m"(cw), "m"(mxcsr) : "memory");
        break;
    }
    default: break;
    }
    return 0;
}
