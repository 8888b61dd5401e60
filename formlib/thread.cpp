// The thread class and its synchronised call, served by a hidden window of the user-interface thread.
#include <process.h>

#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "formlib/formlib.h"
#include "formlib/fp_settings.h"
#include "formlib/internal.h"

namespace formlib {

namespace {
const UINT kSyncMessage = WM_APP;       // lParam: the method to run
const UINT kStartMessage = WM_APP + 1;  // the threads waiting for their start

std::atomic<DWORD> uiThreadId{0};
// Signalled once the user-interface thread has ended; kept for the process's life.
std::atomic<HANDLE> uiThread{nullptr};
std::atomic<HWND> syncWindow{nullptr};
// How many synchronised methods the user-interface thread is running (they may nest); only it touches this.
int synchronisedDepth = 0;
std::mutex pendingLock;
std::set<TThread *> &Pending() {
    static std::set<TThread *> pending;
    return pending;
}

// Work put off until no synchronised call runs, in order, each with its owner; only the user-interface
// thread touches these.
std::deque<std::pair<const void *, std::function<void()>>> &Deferred() {
    static std::deque<std::pair<const void *, std::function<void()>>> deferred;
    return deferred;
}
bool servingDeferred = false;

// Runs the work put off, once the outermost synchronised call has returned. release: that call came from
// another thread, which is let go first, so the work may wait for it. Work put off meanwhile (a frame served
// while the work waits) runs in the same loop, never nested in the work before it.
void ServeDeferred(bool release) {
    if (synchronisedDepth > 0 || servingDeferred || Deferred().empty()) return;
    if (release) ReplyMessage(0);
    servingDeferred = true;
    while (!Deferred().empty()) {
        std::function<void()> work = std::move(Deferred().front().second);
        Deferred().pop_front();
        Guarded(work);
    }
    servingDeferred = false;
}

void RunSynchronised(const std::function<void()> &method) {
    struct Depth {
        Depth() { ++synchronisedDepth; }
        ~Depth() { --synchronisedDepth; }
    } depth;
    method();
}

LRESULT CALLBACK SyncProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LibraryFpScope fp;  // served in the host's own message loop too
    if (msg == kSyncMessage) {
        Guarded([lParam] { RunSynchronised(*reinterpret_cast<const std::function<void()> *>(lParam)); });
        ServeDeferred(true);
        return 0;
    }
    if (msg == kStartMessage) {
        internal::StartPendingThreads();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Told on the asking thread, while it looks at its queue, that the serving thread has answered its call.
void CALLBACK CallDone(HWND, UINT, ULONG_PTR done, LRESULT) { reinterpret_cast<std::atomic<bool> *>(done)->store(true); }

// Waits for the handle while delivering messages sent to this thread, so a thread blocked in
// Synchronize gets its call served and can end. Sent messages are delivered before every wait, and the wait
// wakes for any still queued: without MWMO_INPUTAVAILABLE it wakes only for one sent since the queue was last
// looked at, and a GetQueueStatus in a frame (or Wine itself) may have looked at it already.
void WaitServing(HANDLE handle) {
    for (;;) {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        DWORD r = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (r != WAIT_OBJECT_0 + 1) return;  // ended, or the wait itself failed
    }
}
}  // namespace

void InitUIThread() {
    static std::mutex once;
    std::lock_guard<std::mutex> guard(once);
    if (syncWindow) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = SyncProc;
    wc.hInstance = internal::ModuleInstance();
    wc.lpszClassName = "FormlibSynchronize";
    RegisterClassA(&wc);
    uiThreadId = GetCurrentThreadId();
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, SYNCHRONIZE, FALSE, 0);
    uiThread = self;
    syncWindow = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

bool IsUIThread() { return GetCurrentThreadId() == uiThreadId; }

bool InSynchronizedCall() { return IsUIThread() && synchronisedDepth > 0; }

void AfterSynchronizedCalls(const void *owner, std::function<void()> work) {
    if (!InSynchronizedCall()) {
        Guarded(work);
        return;
    }
    for (auto &entry : Deferred())
        if (entry.first == owner) {
            entry.second = std::move(work);
            return;
        }
    Deferred().emplace_back(owner, std::move(work));
}

void ForgetAfterSynchronizedCalls(const void *owner) {
    auto &deferred = Deferred();
    for (auto it = deferred.begin(); it != deferred.end();)
        it = it->first == owner ? deferred.erase(it) : it + 1;
}

void internal::StartPendingThreads() {
    std::set<TThread *> ready;
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        ready.swap(Pending());
    }
    for (TThread *thread : ready) thread->Start();
}

TThread::TThread(bool createSuspended) {
    InitUIThread();
    handle_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, nullptr));
    if (!handle_) throw Exception("Thread creation error: " + std::to_string(GetLastError()));
    if (!createSuspended) {
        std::lock_guard<std::mutex> guard(pendingLock);
        Pending().insert(this);
        PostMessageA(syncWindow, kStartMessage, 0, 0);
    }
}

TThread::~TThread() {
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        Pending().erase(this);
    }
    Terminate();
    if (!started_.exchange(true)) {
        skipExecute_ = true;
        ResumeThread(handle_);
    }
    WaitServing(handle_);
    CloseHandle(handle_);
}

void TThread::Start() {
    {
        std::lock_guard<std::mutex> guard(pendingLock);
        Pending().erase(this);
    }
    if (!started_.exchange(true)) ResumeThread(handle_);
}

void TThread::Terminate() { terminated_ = true; }

void TThread::WaitFor() {
    Start();
    WaitServing(handle_);
}

void TThread::Synchronize(const std::function<void()> &method) {
    HWND window = syncWindow;
    if (IsUIThread()) {
        RunSynchronised(method);
        ServeDeferred(false);
        return;
    }
    if (!window) {
        method();
        return;
    }
    // Sent with a callback, so the wait can also end when the serving thread is gone: a fault may end it
    // inside a call, and Wine then answers no blocked sender. A gone thread runs no method any more, so the
    // method on this stack is never reached after the return.
    std::atomic<bool> done{false};
    HANDLE served = uiThread;
    if (!SendMessageCallbackA(window, kSyncMessage, 0, reinterpret_cast<LPARAM>(&method), CallDone,
                              reinterpret_cast<ULONG_PTR>(&done))) {
        Terminate();
        return;
    }
    while (!done) {
        if (MsgWaitForMultipleObjectsEx(1, &served, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0 + 1) {
            Terminate();  // the serving thread ended, or the wait itself failed: no call is answered any more
            return;
        }
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);  // runs CallDone once answered
    }
}

unsigned __stdcall TThread::ThreadProc(void *param) {
    UseLibraryFpSettings();  // a thread of ours sets its own, whatever the system gives it
    auto *self = static_cast<TThread *>(param);
    if (!self->skipExecute_) {
        try {
            self->Execute();
        } catch (...) {
            // Nobody waits for a result of the body; the thread just ends.
        }
    }
    return 0;
}

}  // namespace formlib
