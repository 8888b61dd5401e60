/*
 * Brings the system up once per process, then lets tests show its forms, feed them bars and read
 * them back from the screen. Start-up copies a folder, adds the plug-in and keeps its outcome for
 * later callers. Waiting is done by pumping, so windows of the test's thread go on handling
 * messages while a condition is polled. Work meant for a modal loop goes into a queue, and a
 * message posted to a hidden window makes whichever loop is then running take it out.
 */
#include "tests/harness/live_view.h"

#include <deque>

#include "tests/harness/bar_scenes.h"
#include "tests/harness/window_helpers.h"
#include "runtime/graphics_binding.h"
#include "module/system_start.h"
#include "painters/painter_registry.h"

namespace harness {

namespace {

const UINT kRunAction = WM_APP + 17;

// A path ending in "\view_tests.exe" gives "view_tests". With no backslash, npos + 1 wraps to 0
// and nothing is erased; with no dot, the whole name stays.
std::string ProgramBaseName() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name.erase(0, name.find_last_of('\\') + 1);
    return name.substr(0, name.rfind('.'));
}

std::deque<std::function<void()>> &Actions() {
    static std::deque<std::function<void()>> actions;
    return actions;
}

LRESULT CALLBACK ActionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kRunAction) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (!Actions().empty()) {
        // Taken off the queue before it runs: an action may pump messages itself, and a nested
        // kRunAction would otherwise start the same action again.
        std::function<void()> action = std::move(Actions().front());
        Actions().pop_front();
        action();
    }
    return 0;
}

// Made on first use and kept. Its messages go to the thread that made it, so WhenModal must be
// called on the thread that will run the modal loop.
HWND ActionWindow() {
    static HWND window = nullptr;
    if (window) return window;
    WNDCLASSA wc{};
    wc.lpfnWndProc = ActionProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LiveViewActions";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    return window;
}

typedef const char *(*TwinLogProc)();
typedef void (*TwinLogClearProc)();

// Finds the plug-in only if it is already loaded; it neither loads it nor takes a reference.
FARPROC TwinExport(const char *name) {
    HMODULE twin = GetModuleHandleA("twin_painters.dll");
    return twin ? GetProcAddress(twin, name) : nullptr;
}

}  // namespace

std::string WorkingFolder() { return TestProgramFolder() + "live_" + ProgramBaseName() + "\\"; }

// The first call decides for the whole process: a failed start is not tried again, and later calls
// report the same reason.
bool StartSystem(std::string *why) {
    static bool started = false, ok = false;
    static std::string reason;
    if (!started) {
        started = true;
        const std::string folder = WorkingFolder();
        const std::string twin = TestProgramFolder() + "dialog_plugins\\twin_painters.dll";
        // The order matters: CopyFileA creates no folders, so Painters must exist in the copy
        // first. FALSE lets it overwrite a plug-in left by an earlier run.
        if (!CopyFolder(RunnableFolder(), folder, {"cubrix.dll", "cubrix_host.exe"}))
            reason = "cannot copy the runnable folder to " + folder;
        else if (!CopyFileA(twin.c_str(), (folder + "Painters\\twin_painters.dll").c_str(), FALSE))
            reason = "cannot copy " + twin;
        if (reason.empty()) {
            StartSystemIn(folder);
            if (!DirectDrawBound() || !D3DXBound()) reason = "DirectDraw or D3DX could not be bound";
        }
        ok = reason.empty();
    }
    if (why) *why = reason;
    return ok;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message taken here as a shortcut or dialog key must not be dispatched a second time.
        if (formlib::PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()> &pred, DWORD timeoutMs) { return PumpQueuedUntil(pred, timeoutMs, Pump); }

void WhenModal(std::function<void()> action) {
    // Queued before the post, so the message finds its action; each message runs at most one,
    // oldest first.
    Actions().push_back(std::move(action));
    PostMessageA(ActionWindow(), kRunAction, 0, 0);
}

std::string TwinLog() {
    auto log = reinterpret_cast<TwinLogProc>(reinterpret_cast<void *>(TwinExport("TwinLog")));
    return log ? log() : "(twin_painters.dll is not loaded)";
}

void ClearTwinLog() {
    if (auto clear = reinterpret_cast<TwinLogClearProc>(TwinExport("TwinLogClear"))) clear();
}

// ---- scene and painters -------------------------------------------------------------------------------
void Import(TView *form, const std::vector<Bar> &bars) {
    BarColumns matrix;
    for (const Bar &b : bars) matrix.Add(b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ, b.value);
    form->Scene()->ImportData(matrix.Matrix());
}

int PainterIndex(const TView *form, const std::string &name) {
    for (uint32_t i = 0; i < form->PainterSet().PainterCount(); ++i)
        if (name == form->PainterSet().Painter(i)->GetName()) return static_cast<int>(i);
    return -1;
}

const TExtendedCubrix *Scene(const TView *form) { return form->Scene(); }
IBarPainter *ScenePainter(const TView *form) { return Scene(form)->painter; }

// ---- the fixture --------------------------------------------------------------------------------------
void LiveView::SetUp() {
    std::string why;
    // A fatal failure here keeps the test body from running, so tests can count on a started
    // system.
    ASSERT_TRUE(StartSystem(&why)) << why;
}

void LiveView::TearDown() {
    formlib::Free(form_);
    form_ = nullptr;
    Pump();
}

void LiveView::MakeForm() {
    formlib::Free(form_);
    // Cleared first so that form_ does not point at the freed form while the new one is being
    // made.
    form_ = nullptr;
    form_ = MakeMainForm();
}

void LiveView::ShowForm() {
    ASSERT_NE(form_, nullptr);
    form_->Show();
    BringToFront(form_->Handle());
    // A failure returns from ShowForm only; the calling test goes on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(PumpUntil([this] { return form_->DeviceSession().DeviceReady(); })) << "no device";
}

bool LiveView::WaitForPicture(const std::function<bool(const ClientPicture &)> &pred,
                              ClientPicture *last, DWORD timeoutMs) {
    ClientPicture picture;
    const bool ok = PumpUntil(
        [&] {
            picture = Grab(form_->Handle());
            // An empty grab counts as not yet, so pred is never given one. After a timeout *last
            // still gets the latest attempt.
            return !picture.Empty() && pred(picture);
        },
        timeoutMs);
    if (last) *last = picture;
    return ok;
}

ClientPicture LiveView::Grab(HWND window) const {
    // Wine quirk: a screen read (BitBlt from the screen DC) in the process whose Direct3D device is still
    // working through a frame on wined3d's command thread can deadlock both in libX11. Locking the drawing
    // surface waits until that thread has done every command, so the read finds it idle.
    IDirectDrawSurface7 *back = form_ ? form_->DeviceSession().BackSurface() : nullptr;
    // With no form or back surface there is nothing to wait for. A failed lock is not reported and
    // the screen is read all the same; Unlock pairs only with a lock that succeeded.
    if (back) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        if (SUCCEEDED(back->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) back->Unlock(nullptr);
    }
    return ClientPicture::Grab(window);
}

}  // namespace harness
