// The processor's part of the fault guard (fault_guard.h): how a structured exception is caught below a
// guarded call and how the call is left from where the fault happened. One implementation per processor.
#pragma once
#include "runtime/fault_guard.h"

namespace fault_guard_arch {
// Runs fn(context) with a guard of this thread's own; false with *fault filled in when a structured
// exception (of error or warning severity) or Abandon ended it. Floating-point and direction state are put
// back as they were at the call.
bool Call(void (*fn)(void *), void *context, TFault *fault) noexcept;
// True when a Call runs on this thread.
bool Active() noexcept;
// From inside a Call on this thread (a handler called synchronously by the code it runs): leaves the
// innermost Call, which returns false with this fault.
[[noreturn]] void Abandon(const TFault &fault) noexcept;
}  // namespace fault_guard_arch
