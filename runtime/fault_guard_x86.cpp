// The fault guard on 32-bit x86: a frame-based structured exception handler of our own on the thread's
// handler chain (FS:[0]) below the guarded call; on a fault the frames above it are unwound as the system
// unwinds them (RtlUnwind) and the call is resumed where it was made (__builtin_setjmp/__builtin_longjmp).
#include <windows.h>
#include <malloc.h>

#include "runtime/fault_guard_arch.h"

namespace {

// A record of the thread's handler chain, as the system lays it out.
struct Registration {
    Registration *next;
    void *handler;
};
Registration *const kChainEnd = reinterpret_cast<Registration *>(~uintptr_t{0});

// First member: the handler is given the record's address and takes it for the whole frame.
struct GuardFrame {
    Registration record;
    void *resume[5];  // __builtin_setjmp's buffer
    TFault fault;
};

constexpr DWORD kUnwinding = 0x2 | 0x4;  // the record's flags while the chain is being unwound
constexpr int kContinueSearch = 1;

Registration *ChainHead() {
    Registration *head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}
void SetChainHead(Registration *head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }
bool OnThisStack(const void *p) {
    const char *base, *limit;
    asm volatile("movl %%fs:4, %0\n\tmovl %%fs:8, %1" : "=r"(base), "=r"(limit));
    return static_cast<const char *>(p) >= limit && static_cast<const char *>(p) < base;
}

bool HasSse() {
    static const bool sse = IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0;
    return sse;
}

// Runs the handlers of the frames above ours with the unwind flag, and leaves our record on top of the chain.
// Some versions of RtlUnwind do not keep the registers its caller relies on: all are kept around it here.
__attribute__((noinline)) void UnwindTo(GuardFrame *frame, EXCEPTION_RECORD *record) {
    asm volatile(
        "pushl %%ebp\n\t"
        "pushl $0\n\t"
        "pushl %1\n\t"
        "pushl $0\n\t"
        "pushl %0\n\t"
        "call *__imp__RtlUnwind@16\n\t"
        "popl %%ebp"
        : "+b"(frame), "+S"(record)
        :
        : "eax", "ecx", "edx", "edi", "memory", "cc");
}

[[noreturn]] void Resume(GuardFrame *frame, EXCEPTION_RECORD *record) {
    UnwindTo(frame, record);
    __builtin_longjmp(frame->resume, 1);
}

extern "C" int __cdecl GuardHandler(EXCEPTION_RECORD *record, void *establisher, CONTEXT *, void *) {
    if (record->ExceptionFlags & kUnwinding) return kContinueSearch;
    // Notices (informational severity) are for a debugger or a handler further up.
    if ((record->ExceptionCode >> 30) == 1) return kContinueSearch;
    GuardFrame *frame = static_cast<GuardFrame *>(establisher);
    frame->fault.kind = TFault::Exception;
    frame->fault.code = record->ExceptionCode;
    frame->fault.address = record->ExceptionAddress;
    Resume(frame, record);
}

GuardFrame *Innermost() {
    for (Registration *r = ChainHead(); r != kChainEnd && r != nullptr && OnThisStack(r); r = r->next)
        if (r->handler == reinterpret_cast<void *>(&GuardHandler)) return reinterpret_cast<GuardFrame *>(r);
    return nullptr;
}

}  // namespace

namespace fault_guard_arch {

__attribute__((noinline)) bool Call(void (*fn)(void *), void *context, TFault *fault) noexcept {
    GuardFrame frame;
    frame.record.handler = reinterpret_cast<void *>(&GuardHandler);
    frame.record.next = ChainHead();
    // The faulting code may leave the x87 stack full, its control word or SSE's changed, the direction set.
    unsigned short fpuControl;
    unsigned int sseControl = 0;
    asm volatile("fnstcw %0" : "=m"(fpuControl));
    if (HasSse()) asm volatile("stmxcsr %0" : "=m"(sseControl));
    SetChainHead(&frame.record);
    if (__builtin_setjmp(frame.resume) == 0) {
        fn(context);
        SetChainHead(frame.record.next);
        return true;
    }
    // Resumed from the handler or Abandon: the chain has been unwound down to our record.
    SetChainHead(frame.record.next);
    asm volatile("fninit\n\tfldcw %0\n\tcld" : : "m"(fpuControl) : "memory");
    if (HasSse()) asm volatile("ldmxcsr %0" : : "m"(sseControl));
    // The stack's guard page went with the overflow: put it back, or the next one ends the process.
    if (frame.fault.code == static_cast<uint32_t>(STATUS_STACK_OVERFLOW)) _resetstkoflw();
    *fault = frame.fault;
    return false;
}

bool Active() noexcept { return Innermost() != nullptr; }

void Abandon(const TFault &fault) noexcept {
    GuardFrame *frame = Innermost();
    if (!frame) __builtin_trap();
    frame->fault = fault;
    Resume(frame, nullptr);
}

}  // namespace fault_guard_arch
