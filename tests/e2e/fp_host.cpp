// Test host: a program with floating-point settings of its own, as one built with Delphi's defaults has
// (x87 control word 0x1332: invalid operation, zero divide and overflow raise; on 64-bit also MXCSR 0x1920).
// Built against the public header alone.
//
//   fp_host start    the settings from the start: before the load, the call and the messages handled after it
//   fp_host around   the settings only around the call, as a careful host sets them
//   fp_host plain    the settings the program starts with
//
// After the load, after the call and after handling messages (while the hidden view's thread asks for
// frames) it prints "fp <when> expected: S" and "fp <when>: S", S being
// "cw=0x.... mxcsr=0x.... pending=none|... third=exact|inexact": its x87 control word and MXCSR, the
// exception flags set whose exception is unmasked, and whether 1.0/3.0 in double is the one it had.
// "fp painter during call: P" and "fp painter after messages: P" say what the "FP probe" painter's Paint ran
// under meanwhile (tests/painters/fp_probe_plugin.cpp; "none" when it did not paint). Then "modal result: N".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cubrix.h"
#include "test_host_load.h"

namespace {

struct FpState {
    unsigned short cw;
    unsigned short sw;
    unsigned int mxcsr;
};

FpState Read() {
    FpState s{};
    asm volatile("fnstcw %0" : "=m"(s.cw));
    asm volatile("fnstsw %0" : "=m"(s.sw));
    asm volatile("stmxcsr %0" : "=m"(s.mxcsr));
    return s;
}

// noinline: no x87 value of the caller's is held across the load.
__attribute__((noinline)) void Set(unsigned short cw, unsigned int mxcsr) {
    asm volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1" : : "m"(cw), "m"(mxcsr) : "memory");
}

__attribute__((noinline)) double Third() {
    volatile double one = 1.0, three = 3.0;
    volatile double third = one / three;
    return third;
}

std::string Describe(const FpState &s, bool exact) {
    // An x87 flag with its exception unmasked traps at the next x87 instruction; an SSE one shows what the
    // program left there (SSE traps only when an instruction raises it).
    const unsigned x87Pending = s.sw & 0x3F & ~s.cw;
    char text[128];
    std::snprintf(text, sizeof text, "cw=0x%04x mxcsr=0x%04x pending=%s third=%s", s.cw, s.mxcsr,
                  x87Pending ? "x87" : "none", exact ? "exact" : "inexact");
    return text;
}

void Check(const char *when, unsigned short cw, unsigned int mxcsr, double third) {
    const FpState now = Read();  // before any instruction of ours could change it
    const double again = Third();
    const FpState expected{cw, 0, mxcsr};
    std::printf("fp %s expected: %s\nfp %s: %s\n", when, Describe(expected, true).c_str(), when,
                Describe(now, std::memcmp(&again, &third, sizeof third) == 0).c_str());
    std::fflush(stdout);
}

// What the "FP probe" painter (tests/painters/fp_probe_plugin.cpp) saw since the last look; then cleared.
void PrintPainterSaw(const char *when) {
    char saw[128] = {};
    if (!GetEnvironmentVariableA("FP_PROBE_SAW", saw, sizeof saw)) std::strcpy(saw, "none");
    SetEnvironmentVariableA("FP_PROBE_SAW", nullptr);
    std::printf("fp painter %s: %s\n", when, saw);
    std::fflush(stdout);
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

double bar[7] = {-3.5, -1, -1, -1.5, 1, 1, 0};

}  // namespace

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "plain";
    const bool start = std::strcmp(mode, "start") == 0, around = std::strcmp(mode, "around") == 0;
    if (!start && !around && std::strcmp(mode, "plain") != 0) {
        std::fprintf(stderr, "fp_host: unknown mode %s\n", mode);
        return 1;
    }
    const FpState plain = Read();
#if defined(_WIN64)
    const unsigned int delphiMxcsr = 0x1920;
#else
    const unsigned int delphiMxcsr = plain.mxcsr;  // 32-bit Delphi leaves SSE's settings alone
#endif
    if (start) Set(0x1332, delphiMxcsr);
    // Read after the division, whose inexact flag stays in MXCSR on 64-bit.
    double third = Third();
    FpState own = Read();

    const zorShowBarFormProc show = LoadExportBesideProgram("fp_host");
    if (!show) return 3;
    Check("after load", own.cw, own.mxcsr, third);

    if (around) {
        Set(0x1332, delphiMxcsr);
        third = Third();
        own = Read();
    }
    double *columns[7];
    for (int c = 0; c < 7; ++c) columns[c] = &bar[c];
    BarMatrix matrix{1, 7, columns};
    PrintPainterSaw("before call");
    const int result = show(&matrix);
    Check("after call", own.cw, own.mxcsr, third);
    PrintPainterSaw("during call");
    if (around) {
        Set(plain.cw, plain.mxcsr);
        third = Third();
        own = Read();
    }
    // The hidden view's render thread goes on asking this thread for frames.
    PumpFor(1500);
    Check("after messages", own.cw, own.mxcsr, third);
    PrintPainterSaw("after messages");
    std::printf("modal result: %d\n", result);
    std::fflush(stdout);
    return 0;
}
