// The thread class: synchronised calls run on the user-interface thread, and destruction never deadlocks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "formlib/formlib.h"
#include "tests/harness/window_helpers.h"

using namespace formlib;

namespace {
// Asks the user-interface thread for one call after another until told to stop.
struct Counts {
    std::atomic<int> calls{0}, callsAfterTerminate{0}, executions{0};
    std::atomic<int> requested{0};  // number of the call the thread is asking for
    std::atomic<DWORD> callThread{0};
};

class CallingThread : public TThread {
public:
    CallingThread(bool suspended, Counts &counts) : TThread(suspended), counts_(counts) {}

protected:
    void Execute() override {
        ++counts_.executions;
        while (!Terminated()) {
            counts_.requested = counts_.calls + 1;
            Synchronize([this] {
                counts_.callThread = GetCurrentThreadId();
                ++counts_.calls;
                if (Terminated()) ++counts_.callsAfterTerminate;
            });
        }
    }

private:
    Counts &counts_;
};

// Stops serving calls and waits until the thread is asking for the next one.
void WaitForPendingCall(Counts &counts) {
    int served = counts.calls;
    while (counts.requested != served + 1) Sleep(1);
}

}  // namespace

TEST(ThreadTest, SynchronisedCallsRunOnTheUserInterfaceThread) {
    InitUIThread();
    ASSERT_TRUE(IsUIThread());
    Counts counts;
    auto *thread = new CallingThread(false, counts);
    ASSERT_TRUE(harness::PumpQueuedUntil([&] { return counts.calls >= 3; }));
    EXPECT_EQ(GetCurrentThreadId(), counts.callThread.load());
    delete thread;
}

TEST(ThreadTest, DestructorServesThePendingCallAndEnds) {
    InitUIThread();
    Counts counts;
    auto *thread = new CallingThread(false, counts);
    ASSERT_TRUE(harness::PumpQueuedUntil([&] { return counts.calls >= 1; }));
    WaitForPendingCall(counts);
    int before = counts.calls;
    delete thread;  // would hang if the wait did not serve the pending call
    EXPECT_EQ(before + 1, counts.calls.load());
    EXPECT_EQ(1, counts.callsAfterTerminate.load());
}

TEST(ThreadTest, WaitForAlsoServesThePendingCall) {
    InitUIThread();
    Counts counts;
    auto *thread = new CallingThread(false, counts);
    ASSERT_TRUE(harness::PumpQueuedUntil([&] { return counts.calls >= 2; }));
    WaitForPendingCall(counts);
    int before = counts.calls;
    thread->Terminate();
    thread->WaitFor();
    EXPECT_EQ(before + 1, counts.calls.load());  // the pending call ran during the wait
    EXPECT_EQ(1, counts.callsAfterTerminate.load());
    delete thread;
    EXPECT_EQ(before + 1, counts.calls.load());
}

TEST(ThreadTest, SuspendedThreadRunsOnlyWhenStartedAndNeverAfterDestruction) {
    InitUIThread();
    Counts neverCounts, laterCounts;
    delete new CallingThread(true, neverCounts);
    EXPECT_EQ(0, neverCounts.executions.load());  // ended without running its body
    auto *later = new CallingThread(true, laterCounts);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    EXPECT_EQ(0, laterCounts.requested.load());
    later->Start();
    ASSERT_TRUE(harness::PumpQueuedUntil([&] { return laterCounts.calls >= 1; }));
    EXPECT_EQ(1, laterCounts.executions.load());
    delete later;
}

TEST(ThreadTest, SynchronizeOnTheUserInterfaceThreadRunsAtOnce) {
    struct Direct : TThread {
        Direct() : TThread(true) {}
        void Execute() override {}
        void Call(const std::function<void()> &f) { Synchronize(f); }
    } direct;
    int runs = 0;
    bool inside = false;
    direct.Call([&] {
        ++runs;
        inside = InSynchronizedCall();
    });
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(InSynchronizedCall());
}

// Code that a synchronised method calls can tell that a thread waits for it; nothing else is told so.
TEST(ThreadTest, InSynchronizedCallHoldsOnlyInsideAHandedOverMethod) {
    InitUIThread();
    std::atomic<int> inside{-1}, onOwnThread{-1};
    struct Once : TThread {
        Once(std::atomic<int> &inside, std::atomic<int> &own) : TThread(false), inside_(inside), own_(own) {}
        void Execute() override {
            own_ = InSynchronizedCall() ? 1 : 0;
            Synchronize([this] { inside_ = InSynchronizedCall() ? 1 : 0; });
        }
        std::atomic<int> &inside_, &own_;
    };
    EXPECT_FALSE(InSynchronizedCall());
    auto *thread = new Once(inside, onOwnThread);
    ASSERT_TRUE(harness::PumpQueuedUntil([&] { return inside.load() >= 0; }));
    EXPECT_EQ(1, inside.load());
    EXPECT_EQ(0, onOwnThread.load());
    EXPECT_FALSE(InSynchronizedCall());
    delete thread;
}

// The thread that serves the calls ends (a fault may end it inside a painter's call): the thread asking for
// them stops instead of waiting for ever, so the process can end. Each case runs in a process of its own,
// whose user-interface thread is not the test's.
namespace {
enum class UIThreadEnd { InsideTheCall, KilledInsideTheCall, WithACallWaiting };

struct Orphan {
    UIThreadEnd how;
    Counts counts;
    std::atomic<bool> executeEnded{false};
    HANDLE inside = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

class OrphanedThread : public TThread {
public:
    explicit OrphanedThread(Orphan &orphan) : TThread(false), orphan_(orphan) {}

protected:
    void Execute() override {
        while (!Terminated()) {
            orphan_.counts.requested = orphan_.counts.calls + 1;
            Synchronize([this] {
                if (++orphan_.counts.calls < 3) return;
                if (orphan_.how == UIThreadEnd::InsideTheCall) ExitThread(0);
                if (orphan_.how == UIThreadEnd::KilledInsideTheCall) {
                    SetEvent(orphan_.inside);
                    Sleep(INFINITE);
                }
            });
        }
        orphan_.executeEnded = true;
    }

private:
    Orphan &orphan_;
};

DWORD WINAPI ServingThread(void *param) {
    auto &orphan = *static_cast<Orphan *>(param);
    InitUIThread();
    new OrphanedThread(orphan);  // left to the process's end: its destructor would wait on this thread
    const int served = orphan.how == UIThreadEnd::WithACallWaiting ? 2 : 1000000;
    harness::PumpQueuedUntil([&] { return orphan.counts.calls >= served; }, 20000);
    WaitForPendingCall(orphan.counts);
    Sleep(100);  // the call asked for is in this thread's queue when it ends
    return 0;
}

// Exit code 0 when the asking thread ended within 20 s of the serving thread's end.
int RunOrphan(UIThreadEnd how) {
    Orphan orphan;
    orphan.how = how;
    HANDLE ui = CreateThread(nullptr, 0, ServingThread, &orphan, 0, nullptr);
    if (how == UIThreadEnd::KilledInsideTheCall) {
        if (WaitForSingleObject(orphan.inside, 20000) != WAIT_OBJECT_0) return 1;
        TerminateThread(ui, 1);
    }
    if (WaitForSingleObject(ui, 20000) != WAIT_OBJECT_0) return 2;
    const DWORD start = GetTickCount();
    while (!orphan.executeEnded && GetTickCount() - start < 20000) Sleep(10);
    return orphan.executeEnded ? 0 : 3;
}
}  // namespace

struct OrphanCase {
    const char *name;
    UIThreadEnd how;
};
class OrphanTest : public ::testing::TestWithParam<OrphanCase> {};

TEST_P(OrphanTest, AThreadWhoseServingThreadEndedStops) {
    // 1: never inside the call; 2: the serving thread did not end; 3: the asking thread did not stop.
    EXPECT_EXIT(std::_Exit(RunOrphan(GetParam().how)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(ServingThreadEnds, OrphanTest,
                         ::testing::Values(OrphanCase{"InsideTheCall", UIThreadEnd::InsideTheCall},
                                           OrphanCase{"KilledInsideTheCall", UIThreadEnd::KilledInsideTheCall},
                                           OrphanCase{"WithACallWaiting", UIThreadEnd::WithACallWaiting}),
                         [](const ::testing::TestParamInfo<OrphanCase> &info) { return std::string(info.param.name); });
