// The fault guard on x86-64: the guarded call is made from a small function of our own whose unwind data
// names a language handler (GuardHandler). The system reaches that handler only for an exception that no
// frame above it handled, as with the 32-bit frame handler; the handler then unwinds the frames above it as
// the system unwinds them (RtlUnwindEx) and resumes that function at its second exit, which returns 0.
#include <windows.h>
#include <malloc.h>

#include "runtime/fault_guard_arch.h"

namespace {

// One per Call, innermost first: where Abandon and the handler find what to fill in and where to resume.
struct GuardFrame {
    void *establisher;  // the invoker's stack pointer after its prologue, as the unwinder names its frame
    TFault fault;
    GuardFrame *outer;
};

thread_local GuardFrame *innermost = nullptr;

constexpr DWORD kUnwinding = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;

// Stack kept back for the handling of a stack overflow: its dispatch, our handler and the unwind all run on
// the overflowed stack, and Wine ends the thread when they reach the stack's last page. Under Wine 8 they
// need under 8 KB; four times that leaves room for the host's own vectored handlers.
constexpr ULONG kOverflowHandlerStack = 32 * 1024;

thread_local ULONG stackGuarantee = 0;  // this thread's, once set

// Makes the next overflow of this thread's stack come with kOverflowHandlerStack still free. The guarantee
// says how much (it only ever grows: a larger one the host asked for stays; by name, as older systems lack
// it). Windows raises the overflow that far up by itself; Wine commits the whole stack with its one guard
// page at the bottom, so a guard page of ours marks where the guaranteed part begins.
void ArmOverflowGuard() {
    if (!stackGuarantee) {
        using Proc = BOOL(WINAPI *)(PULONG);
        const auto set = reinterpret_cast<Proc>(reinterpret_cast<void *>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetThreadStackGuarantee")));
        ULONG previous = kOverflowHandlerStack;
        if (set && set(&previous) && previous > kOverflowHandlerStack) stackGuarantee = (previous + 4095) & ~4095u;
        else stackGuarantee = kOverflowHandlerStack;
    }
    MEMORY_BASIC_INFORMATION stack, at;
    const char *here = static_cast<const char *>(__builtin_frame_address(0));
    if (!VirtualQuery(here, &stack, sizeof stack)) return;
    char *page = static_cast<char *>(stack.AllocationBase) + stackGuarantee;
    // Only a committed page well below us: on Windows the rest of the stack is reserved, not committed.
    if (page + 2 * stackGuarantee > here || !VirtualQuery(page, &at, sizeof at)) return;
    if (at.State != MEM_COMMIT || at.Protect != PAGE_READWRITE) return;
    DWORD previous;
    VirtualProtect(page, 1, PAGE_READWRITE | PAGE_GUARD, &previous);
}

}  // namespace

extern "C" {
// Calls fn(context) after storing its frame's address in *establisher: 1 when fn returned, 0 when an unwind
// to GuardResume ended it.
int GuardInvoke(void (*fn)(void *), void *context, void **establisher);
extern char GuardResume[];
EXCEPTION_DISPOSITION GuardHandler(EXCEPTION_RECORD *record, void *establisher, CONTEXT *context,
                                   DISPATCHER_CONTEXT *dispatch);
}

// 40 bytes: the callee's 32-byte home area and the alignment of the stack to 16 at the call.
asm(".text\n"
    ".globl GuardInvoke\n"
    ".def GuardInvoke; .scl 2; .type 32; .endef\n"
    ".seh_proc GuardInvoke\n"
    "GuardInvoke:\n"
    "\tsubq $40, %rsp\n"
    "\t.seh_stackalloc 40\n"
    "\t.seh_handler GuardHandler, @except\n"
    "\t.seh_endprologue\n"
    "\tmovq %rsp, (%r8)\n"
    "\tmovq %rcx, %rax\n"
    "\tmovq %rdx, %rcx\n"
    "\tcall *%rax\n"
    "\tmovl $1, %eax\n"
    "\taddq $40, %rsp\n"
    "\tret\n"
    ".globl GuardResume\n"
    "GuardResume:\n"
    "\txorl %eax, %eax\n"
    "\taddq $40, %rsp\n"
    "\tret\n"
    ".seh_endproc\n");

namespace {

// Unwinds the frames above the guard's and resumes GuardInvoke at GuardResume; with no record, from a
// synchronous Abandon, the system makes one of its own.
[[noreturn]] void Resume(GuardFrame *frame, EXCEPTION_RECORD *record, CONTEXT *context,
                         UNWIND_HISTORY_TABLE *history) {
    CONTEXT scratch;
    RtlUnwindEx(frame->establisher, GuardResume, record, nullptr, context ? context : &scratch, history);
    __builtin_trap();  // RtlUnwindEx does not come back
}

}  // namespace

extern "C" EXCEPTION_DISPOSITION GuardHandler(EXCEPTION_RECORD *record, void *establisher, CONTEXT *context,
                                              DISPATCHER_CONTEXT *dispatch) {
    if (record->ExceptionFlags & kUnwinding) return ExceptionContinueSearch;
    // Notices (informational severity) are for a debugger or a handler further up.
    if ((record->ExceptionCode >> 30) == 1) return ExceptionContinueSearch;
    GuardFrame *frame = innermost;
    if (!frame || frame->establisher != establisher) return ExceptionContinueSearch;
    frame->fault.kind = TFault::Exception;
    frame->fault.code = record->ExceptionCode;
    frame->fault.address = record->ExceptionAddress;
    Resume(frame, record, context, dispatch->HistoryTable);
}

namespace fault_guard_arch {

__attribute__((noinline)) bool Call(void (*fn)(void *), void *context, TFault *fault) noexcept {
    if (!stackGuarantee) ArmOverflowGuard();
    GuardFrame frame{nullptr, TFault{}, innermost};
    // The faulting code may leave the x87 stack full, its control word or SSE's changed, the direction set.
    unsigned short fpuControl;
    unsigned int sseControl;
    asm volatile("fnstcw %0" : "=m"(fpuControl));
    asm volatile("stmxcsr %0" : "=m"(sseControl));
    innermost = &frame;
    const bool returned = GuardInvoke(fn, context, &frame.establisher) != 0;
    innermost = frame.outer;
    if (returned) return true;
    asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1\n\tcld" : : "m"(fpuControl), "m"(sseControl) : "memory");
    // The stack's guard page went with the overflow: put it back, or the next one ends the process.
    if (frame.fault.code == static_cast<uint32_t>(STATUS_STACK_OVERFLOW)) {
        _resetstkoflw();
        ArmOverflowGuard();
    }
    *fault = frame.fault;
    return false;
}

bool Active() noexcept { return innermost != nullptr; }

void Abandon(const TFault &fault) noexcept {
    GuardFrame *frame = innermost;
    if (!frame) __builtin_trap();
    frame->fault = fault;
    Resume(frame, nullptr, nullptr, nullptr);
}

}  // namespace fault_guard_arch
