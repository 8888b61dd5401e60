// Out of line on purpose: across a call no x87 register holds a value of the caller's, so changing the
// control word here cannot change a value the compiler keeps.
#include "formlib/fp_settings.h"

#include <windows.h>

namespace formlib {

namespace {
const uint16_t kLibraryX87Control = 0x027F;  // all exceptions masked, 53-bit precision, round to nearest
const uint32_t kLibrarySseControl = 0x1F80;  // all exceptions masked, round to nearest, no flush to zero

bool HasSse() {
#if defined(_WIN64)
    return true;
#else
    static const bool sse = IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0;
    return sse;
#endif
}

// The flags go first: loading a control word that unmasks a flag already set would trap at once.
__attribute__((noinline)) void Load(uint16_t x87Control, uint32_t sseControl) {
    asm volatile("fnclex\n\tfldcw %0" : : "m"(x87Control) : "memory");
    if (HasSse()) asm volatile("ldmxcsr %0" : : "m"(sseControl) : "memory");
}
}  // namespace

__attribute__((noinline)) FpSettings CurrentFpSettings() noexcept {
    FpSettings s;
    asm volatile("fnstcw %0" : "=m"(s.x87Control));
    if (HasSse()) asm volatile("stmxcsr %0" : "=m"(s.sseControl));
    return s;
}

void UseLibraryFpSettings() noexcept { Load(kLibraryX87Control, kLibrarySseControl); }

void RestoreFpSettings(const FpSettings &settings) noexcept { Load(settings.x87Control, settings.sseControl); }

}  // namespace formlib
