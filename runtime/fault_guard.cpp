#include "runtime/fault_guard.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "formlib/fp_settings.h"
#include "runtime/fault_guard_arch.h"

namespace {

using SignalHandler = void(__cdecl *)(int);

// The C runtime's abort handler is the process's, so it is ours only while some guarded call runs.
struct AbortRoute {
    CRITICAL_SECTION lock;
    int calls = 0;  // guarded calls running, on all threads
    SignalHandler previous = SIG_DFL;
    AbortRoute() { InitializeCriticalSection(&lock); }
};
AbortRoute &Route() {
    static AbortRoute route;
    return route;
}

void __cdecl OnAbort(int signal) {
    if (fault_guard_arch::Active()) {
        TFault fault;
        fault.kind = TFault::Abort;
        fault_guard_arch::Abandon(fault);
    }
    // An abort of another thread, outside every guarded call: it ends as it would have without us.
    const SignalHandler previous = Route().previous;
    if (previous != SIG_DFL && previous != SIG_IGN && previous != SIG_ERR) previous(signal);
}

void Enter() {
    AbortRoute &route = Route();
    EnterCriticalSection(&route.lock);
    if (route.calls++ == 0) route.previous = std::signal(SIGABRT, OnAbort);
    LeaveCriticalSection(&route.lock);
}

void Leave(bool aborted) {
    AbortRoute &route = Route();
    EnterCriticalSection(&route.lock);
    if (--route.calls == 0)
        std::signal(SIGABRT, route.previous == SIG_ERR ? SIG_DFL : route.previous);
    else if (aborted)
        std::signal(SIGABRT, OnAbort);  // the runtime set it back to the default before calling ours
    LeaveCriticalSection(&route.lock);
}

}  // namespace

bool RunGuarded(void (*fn)(void *), void *context, TFault *fault) noexcept {
    // A plug-in that changes the floating-point settings and returns leaves them with itself.
    formlib::FpSettingsKeeper fp;
    Enter();
    TFault caught;
    const bool returned = fault_guard_arch::Call(fn, context, &caught);
    Leave(!returned && caught.kind == TFault::Abort);
    if (!returned && fault) *fault = caught;
    return returned;
}

bool InsideGuardedCall() noexcept { return fault_guard_arch::Active(); }
