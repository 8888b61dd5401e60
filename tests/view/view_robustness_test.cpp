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
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/bar_scenes.h"
#include "tests/harness/counting_painter.h"
#include "tests/harness/stub_painter.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"
#include "runtime/folders.h"
#include "runtime/message.h"
#include "runtime/graphics_binding.h"
#include "painters/painter_registry.h"
#include "scene/extended_cubrix.h"
#include "view/drawing_mode.h"
#include "view/view.h"
#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"
#include "tests/harness/window_helpers.h"

using namespace harness;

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

// Takes a while over its one bar, as a frame of very many bars does; its count is the frames begun.
CountingPainter gSlow("Slow painter", nullptr, 60);

// Faults in the operation it is told, by an access violation or by a C++ throw (which, built into the test
// program, unwinds into the library's frames), and counts its calls, apart those after its first fault.
class FaultingPainter : public StubPainter {
public:
    enum TOperation { None, Name, Attach, Paint_, Detach, kOperations };
    explicit FaultingPainter(const char *name) : StubPainter(name) {}
    const char *__stdcall GetName() override {
        Called(Name);
        return StubPainter::GetName();
    }
    void __stdcall AttachDevice(IDirect3DDevice7 *) override { Called(Attach); }
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        Called(Paint_);
        return StubPainter::Paint(value, selected, material, texture, device);
    }
    void __stdcall DetachDevice(IDirect3DDevice7 *) override { Called(Detach); }

    void FaultIn(TOperation operation, bool throws) {
        where = operation;
        this->throws = throws;
        faults = 0;
        for (long &n : after) n = 0;
    }
    TOperation where = None;
    bool throws = false;
    long faults = 0;
    long after[kOperations] = {};

private:
    void Called(TOperation operation) {
        if (faults > 0) ++after[operation];
        if (operation != where) return;
        ++faults;
        if (throws) throw std::runtime_error("painter");
        *nowhere_ = 1;
    }
    static int *volatile nowhere_;
};
int *volatile FaultingPainter::nowhere_ = nullptr;

FaultingPainter gFaulting("Faulting painter");
const char kFaultingReplaced[] = "Painter \"Faulting painter\" failed and was replaced by the default painter";
const char kFaultingNotUsed[] = "Painter \"Faulting painter\" failed and is not used any more";

// Serves this thread's messages as the pumping painter does until pred holds; false when timeoutMs passes
// first.
template <class Pred>
bool PumpUntil(Pred pred, DWORD timeoutMs) {
    return PumpQueuedUntil(pred, timeoutMs, [] { PumpingPainter::Pump(5); });
}

HRESULT WINAPI FailingInitialize() { return E_FAIL; }

class ViewRobustness : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartSystemWithoutPlugins();
        RegisterPainter(&gKeeper);
        RegisterPainter(&gCounter);
        RegisterPainter(&gPumper);
        RegisterPainter(&gSlow);

        RegisterPainter(&gFaulting);
    }
    void SetUp() override { ASSERT_TRUE(D3DXBound()); }
    void TearDown() override {
        form_.reset();
        gFaulting.FaultIn(FaultingPainter::None, false);
    }

    // efficient: the drawing mode from the first frame on.
    TView &Shown(bool efficient = false) {
        form_.reset(MakeMainForm());
        form_->SetDrawingMode(efficient);
        form_->Show();
        TestWindow::Pump();
        return *form_;
    }
    void Size(TView &form, WPARAM type) {
        RECT r;
        GetClientRect(form.Handle(), &r);
        SendMessageA(form.Handle(), WM_SIZE, type, MAKELPARAM(r.right, r.bottom));
    }
    void OneBar(TView &form) {
        ASSERT_EQ(form.Scene()->ImportData(BarColumns({{-1, -1, -1, 1, 1, 1, 500}}).Matrix()), 1);
    }

    ScopedActivePainter stored_;  // the stored choice, put back as the test found it
    std::unique_ptr<TView> form_;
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
    ASSERT_TRUE(stored_.SetString("Device keeper"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resize ? "size message" : "destruction");
        gKeeper.keepsDevices = true;
        MsgBoxWatcher boxes;
        TView &form = Shown();
        ASSERT_TRUE(form.DeviceSession().DeviceReady());
        ASSERT_EQ(form.PainterSet().Painter(form.PainterSet().ActivePainterIndex()), &gKeeper);
        if (c.resize) {
            Size(form, SIZE_RESTORED);
            ASSERT_TRUE(boxes.WaitForCount(2, 10000));
            EXPECT_FALSE(form.DeviceSession().DeviceReady());
        }
        form_.reset();
        ASSERT_TRUE(boxes.WaitForCount(c.messages.size(), 10000));
        EXPECT_EQ(boxes.Texts(), c.messages);
        gKeeper.keepsDevices = false;
        gKeeper.GiveBack();
    }
}

TEST_F(ViewRobustness, FailingD3DXInitialisationIsReportedAndTheViewStillDraws) {
    ASSERT_TRUE(stored_.SetString("Frame counter"));
    const D3DXInitializeProc saved = Graphics.D3DXInitialize;
    Graphics.D3DXInitialize = FailingInitialize;
    MsgBoxWatcher boxes;
    form_.reset(MakeMainForm());
    Graphics.D3DXInitialize = saved;
    ASSERT_TRUE(boxes.WaitForCount(1, 10000));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Failed to initialize D3DX"});
    OneBar(*form_);
    form_->Show();
    TestWindow::Pump();
    ASSERT_TRUE(form_->DeviceSession().DeviceReady());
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
    ASSERT_TRUE(stored_.SetString("Frame counter"));
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    OneBar(form);
    form.StopRenderThread();

    const int kCycles = 1000;
    int pendingAtStop = 0;
    long maxFramesInStop = 0;
    double slowestStop = 0;
    for (int i = 0; i < kCycles; ++i) {
        form.StartRenderThread();
        if (WaitForFrameRequest()) ++pendingAtStop;
        const long before = gCounter.frames;
        const auto t0 = std::chrono::steady_clock::now();
        form.StopRenderThread();  // serves the pending request during its wait
        slowestStop = std::max(slowestStop, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        maxFramesInStop = std::max(maxFramesInStop, gCounter.frames - before);
    }
    std::printf("%d cycles, %d with a frame request pending at the stop, at most %ld frame(s) drawn during a "
                "stop, slowest stop %.1f ms\n",
                kCycles, pendingAtStop, maxFramesInStop, slowestStop * 1000);
    EXPECT_EQ(pendingAtStop, kCycles);
    EXPECT_EQ(maxFramesInStop, 1) << "the pending frame is drawn, and nothing after the stop request";

    // After StopRendering a pending request no longer draws.
    form.StartRenderThread();
    ASSERT_TRUE(WaitForFrameRequest());
    form.StopFrames();
    const long before = gCounter.frames;
    form.StopRenderThread();
    EXPECT_EQ(gCounter.frames, before);
}

// A painter that pumps messages in every call it gets, while the render thread asks for frame after frame
// and the painter is changed a few hundred times: no frame is drawn while the device is torn down or set
// up, inside a frame, or while a message box of the system waits; and the view still draws at the end.
TEST_F(ViewRobustness, APainterThatPumpsMessagesNeverGetsAFrameWhereNoneMayRun) {
    ASSERT_TRUE(stored_.SetString("Message pumper"));
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    ASSERT_EQ(form.ActivePainter(), &gPumper);
    OneBar(form);
    ASSERT_TRUE(PumpUntil([] { return gPumper.paints > 10; }, 10000)) << "frames run";

    int pumper = -1, counter = -1;
    for (uint32_t i = 0; i < form.PainterSet().PainterCount(); ++i) {
        if (form.PainterSet().Painter(i) == &gPumper) pumper = static_cast<int>(i);
        if (form.PainterSet().Painter(i) == &gCounter) counter = static_cast<int>(i);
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
    ASSERT_TRUE(stored_.SetString("Slow painter"));
    TView &form = Shown();
    ASSERT_EQ(form.ActivePainter(), &gSlow);
    OneBar(form);
    ASSERT_TRUE(PumpUntil([] { return gSlow.paints > 3; }, 10000)) << "frames run";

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
            const long before = gSlow.paints;
            ASSERT_TRUE(PumpUntil([&] { return gSlow.paints > before; }, 5000));
            Sleep(10 + 9 * trial);
            const long sentDuring = gSlow.paints;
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
                        servedAt = gSlow.paints;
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

// ---- painters whose code faults ---------------------------------------------------------------------------

int IndexOf(const TView &form, const IBarPainter *painter) {
    for (uint32_t i = 0; i < form.PainterSet().PainterCount(); ++i)
        if (form.PainterSet().Painter(i) == painter) return static_cast<int>(i);
    return -1;
}

// The form after a painter was dropped: the default painter active in the form and the scene, the device
// made for it and ready, no frame left open, and frames that reach the screen.
void ExpectDefaultPainterDrawing(TView &form) {
    EXPECT_EQ(form.PainterSet().ActivePainterIndex(), 0);
    EXPECT_EQ(form.Scene()->painter, form.PainterSet().Painter(0));
    EXPECT_TRUE(form.DeviceSession().DeviceReady());
    EXPECT_FALSE(form.InFrame());
    EXPECT_EQ(form.DrawFrame(), D3D_OK);
}

struct OperationFault {
    const char *name;
    FaultingPainter::TOperation where;
    bool throws;
    bool efficient;  // frames in the efficient drawing mode (triangle lists)
};

class PainterFault : public ViewRobustness, public ::testing::WithParamInterface<OperationFault> {};

// The painter is the stored choice: a fault in its AttachDevice (at the first set-up) or in its Paint (in the
// first frame) drops it with one message. It then gets the one DetachDevice of the device it was attached
// to, and nothing more.
TEST_P(PainterFault, InAttachOrPaintDropsThePainterForTheDefaultOne) {
    const OperationFault &c = GetParam();
    ASSERT_TRUE(stored_.SetString("Faulting painter"));
    gFaulting.FaultIn(c.where, c.throws);
    MsgBoxWatcher boxes;
    TView &form = Shown(c.efficient);
    OneBar(form);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }, 10000)) << "a message";
    PumpingPainter::Pump(200);
    EXPECT_EQ(gFaulting.faults, 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kFaultingReplaced});
    ExpectDefaultPainterDrawing(form);
    EXPECT_EQ(gFaulting.after[FaultingPainter::Detach], 1);
    EXPECT_EQ(gFaulting.after[FaultingPainter::Attach] + gFaulting.after[FaultingPainter::Paint_] +
                  gFaulting.after[FaultingPainter::Name],
              0);
    EXPECT_EQ(stored_.String(), "Faulting painter");
    // A size message makes the device for the default painter; the dropped one hears of it no more.
    Size(form, SIZE_RESTORED);
    ExpectDefaultPainterDrawing(form);
    EXPECT_EQ(gFaulting.after[FaultingPainter::Detach], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PainterFault,
    ::testing::Values(OperationFault{"AccessViolationInAttachDevice", FaultingPainter::Attach, false, false},
                      OperationFault{"ThrowInAttachDevice", FaultingPainter::Attach, true, false},
                      OperationFault{"AccessViolationInPaint", FaultingPainter::Paint_, false, false},
                      OperationFault{"ThrowInPaint", FaultingPainter::Paint_, true, false},
                      OperationFault{"AccessViolationInPaintEfficient", FaultingPainter::Paint_, false, true},
                      OperationFault{"ThrowInPaintEfficient", FaultingPainter::Paint_, true, true}),
    [](const ::testing::TestParamInfo<OperationFault> &info) { return std::string(info.param.name); });

// Away from a painter whose DetachDevice faults, the change goes on to the painter chosen, which is stored;
// choosing the dropped painter again afterwards is refused with the same message and calls nothing of it.
TEST_F(ViewRobustness, AFaultLeavingAPainterChangesToTheChosenOneAndTheDroppedOneIsRefused) {
    ASSERT_TRUE(stored_.SetString("Faulting painter"));
    gFaulting.FaultIn(FaultingPainter::Detach, false);
    MsgBoxWatcher boxes;
    TView &form = Shown();
    ASSERT_EQ(form.ActivePainter(), &gFaulting);
    const int counter = IndexOf(form, &gCounter), faulting = IndexOf(form, &gFaulting);
    form.ActivatePainter(counter);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }, 10000)) << "a message";
    EXPECT_EQ(form.ActivePainter(), &gCounter);
    EXPECT_TRUE(form.DeviceSession().DeviceReady());
    EXPECT_EQ(form.DrawFrame(), D3D_OK);
    EXPECT_EQ(stored_.String(), "Frame counter");

    form.ActivatePainter(faulting);
    ASSERT_TRUE(PumpUntil([&] { return boxes.Texts().size() == 2; }, 10000)) << "a second message";
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{kFaultingNotUsed, kFaultingNotUsed}));
    EXPECT_EQ(form.ActivePainter(), &gCounter);
    EXPECT_EQ(stored_.String(), "Frame counter");
    long calls = 0;
    for (long n : gFaulting.after) calls += n;
    EXPECT_EQ(calls, 0);
}

// GetName of the painter just chosen, asked for its name to store: the change is undone to the default
// painter, whose device is made outside the call, and the stored choice stays.
TEST_F(ViewRobustness, AFaultInTheNewPaintersNameKeepsTheStoredChoice) {
    ASSERT_TRUE(stored_.SetString("Frame counter"));
    MsgBoxWatcher boxes;
    TView &form = Shown();
    OneBar(form);
    gFaulting.FaultIn(FaultingPainter::Name, false);
    form.ActivatePainter(IndexOf(form, &gFaulting));
    ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }, 10000)) << "a message";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kFaultingReplaced});
    ExpectDefaultPainterDrawing(form);
    EXPECT_EQ(gFaulting.after[FaultingPainter::Detach], 1);
    EXPECT_EQ(stored_.String(), "Frame counter");
}

// At construction a painter whose GetName faults has no name: it is named by its library, not offered, and
// the stored choice is looked for among the others.
TEST_F(ViewRobustness, APainterWhoseNameFaultsAtStartIsNamedByItsLibraryAndNotChosen) {
    ASSERT_TRUE(stored_.SetString("Faulting painter"));
    gFaulting.FaultIn(FaultingPainter::Name, false);
    MsgBoxWatcher boxes;
    TView &form = Shown();
    ASSERT_TRUE(boxes.WaitForCount(1, 10000));
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Painter \"view_robustness_test.exe\" failed and is not used any more"});
    EXPECT_EQ(form.PainterSet().ActivePainterIndex(), 0);
    EXPECT_EQ(form.DrawFrame(), D3D_OK);
    form.ActivatePainter(IndexOf(form, &gFaulting));
    ASSERT_TRUE(boxes.WaitForCount(2, 10000));
    EXPECT_EQ(boxes.Texts()[1], boxes.Texts()[0]) << "refused when chosen";
    EXPECT_EQ(form.PainterSet().ActivePainterIndex(), 0);
}

}  // namespace
