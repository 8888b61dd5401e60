// The fault guard against a library built apart, as a plug-in is: every kind of fault comes back as a
// result, the process goes on, and a guarded call after it runs normally.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <cmath>
#include <stdexcept>
#include <string>

#include "tests/harness/test_folder.h"
#include "runtime/fault_guard.h"

using namespace harness;

namespace {

using RaiseFaultProc = int(__cdecl *)(int);

RaiseFaultProc Library() {
    static RaiseFaultProc proc = [] {
        HMODULE module = LoadLibraryA((TestProgramFolder() + "fault_library\\faulting_library.dll").c_str());
        return module ? reinterpret_cast<RaiseFaultProc>(reinterpret_cast<void *>(GetProcAddress(module, "RaiseFault"))) : nullptr;
    }();
    return proc;
}

// A throw of a library with its own runtime: on 32-bit x86 that runtime cannot unwind through our frames and
// ends in its abort; on x86-64 the system unwinds every frame by its tables, and our catch takes the throw.
#if defined(_WIN64)
constexpr TFault::TKind kOwnRuntimeThrow = TFault::CppException;
constexpr int kAbortingKind = 4;  // the library's own abort
#else
constexpr TFault::TKind kOwnRuntimeThrow = TFault::Abort;
constexpr int kAbortingKind = 2;  // its throw, which ends in its abort
#endif

struct FaultCase {
    const char *name;
    int kind;
    TFault::TKind expected;
    uint32_t code;
};

class FaultGuard : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { ASSERT_NE(Library(), nullptr); }
};

TEST_P(FaultGuard, ComesBackAsAResultAndTheNextCallRuns) {
    const FaultCase &c = GetParam();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TFault fault;
        EXPECT_FALSE(RunGuarded([&] { Library()(c.kind); }, &fault));
        EXPECT_EQ(fault.kind, c.expected);
        EXPECT_EQ(fault.code, c.code);
        EXPECT_FALSE(InsideGuardedCall());
        int after = -1;
        EXPECT_TRUE(RunGuarded([&] { after = Library()(0); }, &fault));
        EXPECT_EQ(after, 0);
        volatile double x = 2.0;
        EXPECT_DOUBLE_EQ(std::sqrt(x) * std::sqrt(x), 2.0) << "the x87 stack is usable";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FaultGuard,
    ::testing::Values(FaultCase{"AccessViolation", 1, TFault::Exception, 0xC0000005},
                      FaultCase{"ThrowOfALibraryWithItsOwnRuntime", 2, kOwnRuntimeThrow, 0},
                      FaultCase{"MicrosoftCxxThrow", 3, TFault::Exception, 0xE06D7363},
                      FaultCase{"Abort", 4, TFault::Abort, 0},
                      FaultCase{"IntegerDivisionByZero", 5, TFault::Exception, 0xC0000094},
                      FaultCase{"StackOverflow", 6, TFault::Exception, 0xC00000FD},
                      FaultCase{"StackOverflowInSmallFrames", 10, TFault::Exception, 0xC00000FD},
                      FaultCase{"X87StackLeftFull", 7, TFault::Exception, 0xC0000005},
                      FaultCase{"DelphiRaise", 8, TFault::Exception, 0x0EEDFADE}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

TEST(FaultGuardCalls, AnExceptionOfOursCountsAsAFault) {
    TFault fault;
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("ours"); }, &fault));
    EXPECT_EQ(fault.kind, TFault::CppException);
}

TEST(FaultGuardCalls, NestedCallsEachCatchTheirOwn) {
    ASSERT_NE(Library(), nullptr);
    TFault outer, inner;
    bool innerReturned = true, insideAfterInner = false;
    EXPECT_FALSE(RunGuarded(
        [&] {
            innerReturned = RunGuarded([&] { Library()(kAbortingKind); }, &inner);
            insideAfterInner = InsideGuardedCall();
            Library()(4);
        },
        &outer));
    EXPECT_FALSE(innerReturned);
    EXPECT_EQ(inner.kind, TFault::Abort);
    EXPECT_TRUE(insideAfterInner);
    EXPECT_EQ(outer.kind, TFault::Abort) << "the abort route is ours again after the inner call's abort";
}

// A plug-in's call that changes the floating-point settings and returns: the caller's are in force again.
TEST(FaultGuardCalls, TheCallersFloatingPointSettingsComeBack) {
    ASSERT_NE(Library(), nullptr);
    unsigned short cwBefore = 0, cwAfter = 0;
    unsigned int mxcsrBefore = 0, mxcsrAfter = 0;
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(cwBefore), "=m"(mxcsrBefore));
    TFault fault;
    EXPECT_TRUE(RunGuarded([] { Library()(9); }, &fault));
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(cwAfter), "=m"(mxcsrAfter));
    ASSERT_EQ(cwAfter, cwBefore);
    ASSERT_EQ(mxcsrAfter, mxcsrBefore);
    volatile double zero = 0.0;
    EXPECT_TRUE(std::isnan(zero / zero)) << "masked: a quiet NaN, no trap";
}

void __cdecl HostAbortHandler(int) {}

TEST(FaultGuardCalls, TheHostsAbortHandlerIsPutBack) {
    ASSERT_NE(Library(), nullptr);
    auto before = std::signal(SIGABRT, HostAbortHandler);
    TFault fault;
    EXPECT_FALSE(RunGuarded([&] { Library()(4); }, &fault));
    EXPECT_TRUE(RunGuarded([] {}, &fault));
    EXPECT_EQ(std::signal(SIGABRT, before), HostAbortHandler);
}

}  // namespace
