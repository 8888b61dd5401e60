// Calls into code built apart from the library (painter plug-ins), so that a fault in that code comes back
// here as a result instead of ending the process or leaving our own work half done.
//
// What comes back: a structured exception (an access violation, a division by zero, the throw of a plug-in
// built with a compiler whose exceptions are structured ones, Microsoft's or Delphi's); the C runtime's abort
// (msvcrt.dll's), which is where a throw of a plug-in built with our compiler and its own runtime ends on
// 32-bit x86, since that runtime cannot unwind through our frames; and a C++ exception that reaches our frames
// (on x86-64 such a throw does: the system unwinds every frame by its tables). Notices of
// informational severity (the debugger's print and thread-name notices) pass on to whoever waits for them.
//
// The frames between the guarded call and the fault are abandoned, not unwound: destructors in them do not
// run. Keep objects that need destroying out of those frames (the fault's own side, the plug-in, is dropped).
#pragma once
#include <cstdint>
#include <type_traits>

struct TFault {
    enum TKind : uint8_t {
        None = 0,
        Exception,     // a structured exception; code and address say which and where
        Abort,         // the C runtime's abort()
        CppException,  // a C++ exception that reached our frames
    };
    TKind kind = None;
    uint32_t code = 0;
    const void *address = nullptr;
};

// Runs fn(context) on this thread: true when it returned, false with *fault saying why when a fault ended it.
bool RunGuarded(void (*fn)(void *), void *context, TFault *fault) noexcept;

// The same for any callable; a C++ exception it lets out counts as a fault.
template <class F>
bool RunGuarded(F &&f, TFault *fault) noexcept {
    using Callable = std::remove_reference_t<F>;
    struct Call {
        Callable *f;
        bool threw;
    } call{&f, false};
    const bool returned = RunGuarded(
        [](void *p) {
            Call &c = *static_cast<Call *>(p);
            try {
                (*c.f)();
            } catch (...) {
                c.threw = true;
            }
        },
        &call, fault);
    if (returned && call.threw) {
        *fault = TFault{};
        fault->kind = TFault::CppException;
        return false;
    }
    return returned;
}

// True while a guarded call runs on this thread.
bool InsideGuardedCall() noexcept;
