// The main form against misbehaving parts: a painter that keeps the device it is given, a D3DX library
// whose initialisation fails, the render thread started and stopped a thousand times with a frame
// request pending at each stop, and a painter that pumps messages wherever it is called.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "harness/stub_painter.h"
#include "harness/msgbox_watcher.h"
#include "runtime/folders.h"
#include "runtime/message.h"
#include "runtime/graphics_binding.h"
#include "painters/painter_registry.h"
#include "scene/extended_cubrix.h"
#include "view/main_form.h"
#include "view/render_thread.h"
#include "view/test_window.h"
#include "view/view_support.h"

namespace {


// Counts its frames (one bar a frame) and, when told to, keeps a reference on every device it is given,
// as a faulty plug-in would.
class ProbePainter : public StubPainter {
public:
    explicit ProbePainter(const char *name) : StubPainter(name) {}
    void __stdcall AttachDevice(IDirect3DDevice7 *device) override {
        if (keepsDevices && device) {
            device->AddRef();
            kept.push_back(device);
        }
    }
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        ++frames;
        return StubPainter::Paint(value, selected, material, texture, device);
    }
    void GiveBack() {
        for (IDirect3DDevice7 *d : kept) d->Release();
        kept.clear();
    }

    bool keepsDevices = false;
    std::vector<IDirect3DDevice7 *> kept;
    std::atomic<long> frames{0};
};

ProbePainter gKeeper("Device keeper"), gCounter("Frame counter");

// Pumps this thread's messages in each of its device calls and in Paint, as a plug-in that shows a window
// or waits for one does; a frame request served there must not draw. Counts each Paint that ran where no
// frame may run: inside its own AttachDevice or DetachDevice, inside another Paint (a frame inside a frame),
// or while a message box of the system waits.
class PumpingPainter : public StubPainter {
public:
    explicit PumpingPainter(const char *name) : StubPainter(name) {}
    void __stdcall AttachDevice(IDirect3DDevice7 *) override { PumpInside(); }
    void __stdcall DetachDevice(IDirect3DDevice7 *) override { PumpInside(); }
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        ++paints;
        if (inDeviceCall || painting || boxShowing) ++misplaced;
        painting = true;
        Pump(2);
        painting = false;
        return StubPainter::Paint(value, selected, material, texture, device);
    }
    // Serves what is sent to this thread for ms milliseconds: a frame request among it.
    static void Pump(DWORD ms) {
        const DWORD start = GetTickCount();
        do {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        } while (GetTickCount() - start < ms);
    }

    std::atomic<long> paints{0}, misplaced{0};
    std::atomic<bool> boxShowing{false};

private:
    void PumpInside() {
        inDeviceCall = true;
        Pump(15);
        inDeviceCall = false;
    }
    bool inDeviceCall = false, painting = false;
};

PumpingPainter gPumper("Message pumper");

// Takes a while over its one bar, as a frame of very many bars does, and counts the frames begun.
class SlowPainter : public StubPainter {
public:
    explicit SlowPainter(const char *name) : StubPainter(name) {}
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        ++begun;
        Sleep(60);
        return StubPainter::Paint(value, selected, material, texture, device);
    }
    std::atomic<long> begun{0};
};

SlowPainter gSlow("Slow painter");

// Serves this thread's messages until pred holds; false when timeoutMs passes first.
template <class Pred>
bool PumpUntil(Pred pred, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start >= timeoutMs) return false;
        PumpingPainter::Pump(5);
    }
    return true;
}

// The stored painter choice, put back as the test found it.
class StoredPainter {
public:
    explicit StoredPainter(const char *name) {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        DWORD size = sizeof previous_;
        had_ = RegQueryValueExA(key, "ActivePainter", nullptr, &type_, previous_, &size) == ERROR_SUCCESS;
        size_ = size;
        RegSetValueExA(key, "ActivePainter", 0, REG_SZ, reinterpret_cast<const BYTE *>(name), lstrlenA(name) + 1);
        RegCloseKey(key);
    }
    ~StoredPainter() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
        if (had_)
            RegSetValueExA(key, "ActivePainter", 0, type_, previous_, size_);
        else
            RegDeleteValueA(key, "ActivePainter");
        RegCloseKey(key);
    }

private:
    bool had_ = false;
    DWORD type_ = REG_NONE, size_ = 0;
    BYTE previous_[512] = {};
};

HRESULT WINAPI FailingInitialize() { return E_FAIL; }

class ViewRobustness : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartSystemWithoutPlugins();
        RegisterPainter(&gKeeper);
        RegisterPainter(&gCounter);
        RegisterPainter(&gPumper);
        RegisterPainter(&gSlow);
    }
    void SetUp() override { ASSERT_TRUE(D3DXBound()); }
    void TearDown() override { form_.reset(); }

    TMainForm &Shown() {
        form_.reset(new TMainForm(nullptr));
        form_->Show();
        TestWindow::Pump();
        return *form_;
    }
    void Size(TMainForm &form, WPARAM type) {
        RECT r;
        GetClientRect(form.Handle(), &r);
        SendMessageA(form.Handle(), WM_SIZE, type, MAKELPARAM(r.right, r.bottom));
    }
    void OneBar(TMainForm &form) {
        static double columns[7][1] = {{-1}, {-1}, {-1}, {1}, {1}, {1}, {500}};
        static double *pointers[7] = {columns[0], columns[1], columns[2], columns[3],
                                      columns[4], columns[5], columns[6]};
        BarMatrix m = {1, 7, pointers};
        ASSERT_EQ(form.SceneBuilder->ImportData(&m), 1);
    }

    std::unique_ptr<TMainForm> form_;
};

// A device the painter still holds cannot be released to a count of 0. A size message says so, counts the
// device as down and tries a new one, which Wine refuses while the old one lives; destroying a form whose
// device is ready reports the failed clean-up.
TEST_F(ViewRobustness, APainterKeepingTheDeviceIsReportedAtTearDownAndAtCleanUp) {
    struct Case {
        bool resize;
        std::vector<std::string> messages;
    } cases[] = {{true, {"Failed to destroy device", "Failed to restore device"}},
                 {false, {"Unable to cleanup 3D Environment"}}};
    StoredPainter stored("Device keeper");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resize ? "size message" : "destruction");
        gKeeper.keepsDevices = true;
        MsgBoxWatcher boxes;
        TMainForm &form = Shown();
        ASSERT_EQ(form.DeviceReady, 1);
        ASSERT_EQ(form.PainterArray[form.ActivePainterIndex], &gKeeper);
        if (c.resize) {
            Size(form, SIZE_RESTORED);
            ASSERT_TRUE(boxes.WaitForCount(2, 10000));
            EXPECT_EQ(form.DeviceReady, 0);
        }
        form_.reset();
        ASSERT_TRUE(boxes.WaitForCount(c.messages.size(), 10000));
        EXPECT_EQ(boxes.Texts(), c.messages);
        gKeeper.keepsDevices = false;
        gKeeper.GiveBack();
    }
}

TEST_F(ViewRobustness, FailingD3DXInitialisationIsReportedAndTheViewStillDraws) {
    StoredPainter stored("Frame counter");
    const D3DXInitializeProc saved = Graphics.D3DXInitialize;
    Graphics.D3DXInitialize = FailingInitialize;
    MsgBoxWatcher boxes;
    form_.reset(new TMainForm(nullptr));
    Graphics.D3DXInitialize = saved;
    ASSERT_TRUE(boxes.WaitForCount(1, 10000));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Failed to initialize D3DX"});
    OneBar(*form_);
    form_->Show();
    TestWindow::Pump();
    ASSERT_EQ(form_->DeviceReady, 1);
    const long before = gCounter.frames;
    const DWORD start = GetTickCount();
    MSG msg;
    while (gCounter.frames < before + 3 && GetTickCount() - start < 10000) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        else Sleep(1);
    }
    EXPECT_GE(gCounter.frames, before + 3);
}

// Waits until the render thread's synchronised call waits to be served on this thread (a message sent
// to it); false when none comes within 5 s.
bool WaitForFrameRequest() {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_SENDMESSAGE) == WAIT_OBJECT_0;
}

TEST_F(ViewRobustness, ThousandStartsAndStopsWithAFrameRequestPendingAtEachStop) {
    StoredPainter stored("Frame counter");
    TMainForm &form = Shown();
    ASSERT_EQ(form.DeviceReady, 1);
    OneBar(form);
    delete form.RenderThread;
    form.RenderThread = nullptr;

    const int kCycles = 1000;
    int pendingAtStop = 0;
    long maxFramesInStop = 0;
    double slowestStop = 0;
    for (int i = 0; i < kCycles; ++i) {
        TRenderThread *thread = new TRenderThread(&form);
        if (WaitForFrameRequest()) ++pendingAtStop;
        const long before = gCounter.frames;
        const auto t0 = std::chrono::steady_clock::now();
        delete thread;  // serves the pending request during its wait
        slowestStop = std::max(slowestStop, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        maxFramesInStop = std::max(maxFramesInStop, gCounter.frames - before);
    }
    std::printf("%d cycles, %d with a frame request pending at the stop, at most %ld frame(s) drawn during a "
                "stop, slowest stop %.1f ms\n",
                kCycles, pendingAtStop, maxFramesInStop, slowestStop * 1000);
    EXPECT_EQ(pendingAtStop, kCycles);
    EXPECT_EQ(maxFramesInStop, 1) << "the pending frame is drawn, and nothing after the stop request";

    // After StopRendering a pending request no longer draws.
    TRenderThread *last = new TRenderThread(&form);
    ASSERT_TRUE(WaitForFrameRequest());
    form.StopRendering = 1;
    const long before = gCounter.frames;
    delete last;
    EXPECT_EQ(gCounter.frames, before);
}

// A painter that pumps messages in every call it gets, while the render thread asks for frame after frame
// and the painter is changed a few hundred times: no frame is drawn while the device is torn down or set
// up, inside a frame, or while a message box of the system waits; and the view still draws at the end.
TEST_F(ViewRobustness, APainterThatPumpsMessagesNeverGetsAFrameWhereNoneMayRun) {
    StoredPainter stored("Message pumper");
    TMainForm &form = Shown();
    ASSERT_EQ(form.DeviceReady, 1);
    ASSERT_EQ(form.ActivePainter(), &gPumper);
    OneBar(form);
    ASSERT_TRUE(PumpUntil([] { return gPumper.paints > 10; }, 10000)) << "frames run";

    int pumper = -1, counter = -1;
    for (uint32_t i = 0; i < form.PainterCount; ++i) {
        if (form.PainterArray[i] == &gPumper) pumper = static_cast<int>(i);
        if (form.PainterArray[i] == &gCounter) counter = static_cast<int>(i);
    }
    ASSERT_GE(pumper, 0);
    ASSERT_GE(counter, 0);
    const int kChanges = 300;
    for (int i = 0; i < kChanges; ++i) {
        // Mostly onto the pumper itself, which then pumps in both its DetachDevice and its AttachDevice.
        form.ActivatePainter(i % 3 == 2 ? counter : pumper);
        PumpingPainter::Pump(1);
    }
    form.ActivatePainter(pumper);

    // A message box of the system, answered by another thread a while after it shows.
    std::thread answer([] {
        HWND box = nullptr;
        for (int i = 0; i < 500 && !box; ++i, Sleep(10)) box = FindWindowA("#32770", kCubrixMessageCaption);
        if (!box) return;
        gPumper.boxShowing = true;
        Sleep(300);
        gPumper.boxShowing = false;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    ShowCubrixMessage("A box over the view");
    answer.join();

    const long before = gPumper.paints;
    EXPECT_TRUE(PumpUntil([&] { return gPumper.paints > before + 10; }, 10000)) << "frames go on";
    std::printf("%d painter changes, %ld paints, %ld of them where no frame may run\n", kChanges + 1,
                static_cast<long>(gPumper.paints), static_cast<long>(gPumper.misplaced));
    EXPECT_EQ(gPumper.misplaced, 0);
}

// Frames of 60 ms one after another, as a scene of very many bars gives: a message posted to the view, a
// timer that has fallen due and a key each wait while the next frame is already asked for, and each is
// served before that frame begins.
TEST_F(ViewRobustness, WaitingMessagesAreServedBeforeTheNextFrameBegins) {
    StoredPainter stored("Slow painter");
    TMainForm &form = Shown();
    ASSERT_EQ(form.ActivePainter(), &gSlow);
    OneBar(form);
    ASSERT_TRUE(PumpUntil([] { return gSlow.begun > 3; }, 10000)) << "frames run";

    static long servedAt = -1;
    struct Case {
        const char *what;
        std::function<void()> send;
    } cases[] = {
        {"a posted message", [&] { PostMessageA(form.Handle(), WM_NULL, 0, 0); }},
        {"a timer", [&] { SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr); }},
        {"a key", [] {
             INPUT keys[2] = {};
             keys[0].type = keys[1].type = INPUT_KEYBOARD;
             keys[0].ki.wVk = keys[1].ki.wVk = VK_SHIFT;
             keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
             SendInput(2, keys, sizeof keys[0]);
         }},
    };
    for (const Case &c : cases) {
        for (int trial = 0; trial < 5; ++trial) {
            // Into a frame: the render thread's next request is on its way when the frame ends.
            const long before = gSlow.begun;
            ASSERT_TRUE(PumpUntil([&] { return gSlow.begun > before; }, 5000));
            Sleep(10 + 9 * trial);
            const long sentDuring = gSlow.begun;
            servedAt = -1;
            c.send();
            // Until it waits here (the timer due, the key in the queue), with the next frame asked for.
            Sleep(20);
            // Served by this thread's own loop, as the modal loop serves the view's messages.
            const DWORD start = GetTickCount();
            while (servedAt < 0 && GetTickCount() - start < 5000) {
                MSG msg;
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (msg.message == WM_TIMER || msg.message == WM_KEYDOWN ||
                        (msg.message == WM_NULL && msg.hwnd == form.Handle()))
                        servedAt = gSlow.begun;
                    if (msg.message == WM_TIMER) KillTimer(nullptr, msg.wParam);
                    else DispatchMessageA(&msg);
                } else {
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
                }
            }
            ASSERT_GE(servedAt, 0) << c.what << " never served";
            EXPECT_EQ(servedAt, sentDuring) << c.what << ", trial " << trial << ": frames begun before it was served";
        }
    }
}

}  // namespace
