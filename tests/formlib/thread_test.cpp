// The thread class: synchronised calls run on the user-interface thread, and destruction never deadlocks.
#include <gtest/gtest.h>

#include <atomic>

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
