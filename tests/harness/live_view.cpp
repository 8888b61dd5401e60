#include "tests/harness/live_view.h"

#include <deque>

#include "tests/harness/window_helpers.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "module/system_start.h"
#include "painters/painter_registry.h"

namespace live_view {

namespace {

const char kValue[] = CUBRIX_ACTIVE_PAINTER_VALUE;
const UINT kRunAction = WM_APP + 17;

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
        std::function<void()> action = std::move(Actions().front());
        Actions().pop_front();
        action();
    }
    return 0;
}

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

FARPROC TwinExport(const char *name) {
    HMODULE twin = GetModuleHandleA("twin_painters.dll");
    return twin ? GetProcAddress(twin, name) : nullptr;
}

}  // namespace

std::string WorkingFolder() { return host_driver::TestExeFolder() + "live_" + ProgramBaseName() + "\\"; }

bool StartSystem(std::string *why) {
    static bool started = false, ok = false;
    static std::string reason;
    if (!started) {
        started = true;
        const std::string folder = WorkingFolder();
        const std::string twin = host_driver::TestExeFolder() + "dialog_plugins\\twin_painters.dll";
        if (!host_driver::CopyFolder(host_driver::RunnableFolder(), folder, {"cubrix.dll", "cubrix_host.exe"}))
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
        if (formlib::PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()> &pred, DWORD timeoutMs) { return harness::PumpUntil(pred, timeoutMs, Pump); }

void WhenModal(std::function<void()> action) {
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

// ---- the stored choice --------------------------------------------------------------------------------
ScopedActivePainter::ScopedActivePainter() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return;
    createdKey_ = disposition == REG_CREATED_NEW_KEY;
    DWORD size = 0;
    if (RegQueryValueExA(key, kValue, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        data_.resize(size);
        RegQueryValueExA(key, kValue, nullptr, &type_, data_.data(), &size);
        hadValue_ = true;
    }
    RegCloseKey(key);
}

ScopedActivePainter::~ScopedActivePainter() {
    if (createdKey_) {
        RegDeleteKeyA(HKEY_CURRENT_USER, kProductKey);
        return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    if (hadValue_)
        RegSetValueExA(key, kValue, 0, type_, data_.data(), static_cast<DWORD>(data_.size()));
    else
        RegDeleteValueA(key, kValue);
    RegCloseKey(key);
}

void ScopedActivePainter::Set(const std::string &name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE *>(name.c_str()),
                   static_cast<DWORD>(name.size() + 1));
    RegCloseKey(key);
}

void ScopedActivePainter::SetDword(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    RegSetValueExA(key, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    RegCloseKey(key);
}

void ScopedActivePainter::Remove() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, kValue);
    RegCloseKey(key);
}

bool ScopedActivePainter::Exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool exists = RegQueryValueExA(key, kValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

std::string ScopedActivePainter::Get() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    char text[512] = {};
    DWORD size = sizeof text - 1, type = REG_NONE;
    const bool ok = RegQueryValueExA(key, kValue, nullptr, &type, reinterpret_cast<BYTE *>(text), &size) ==
                        ERROR_SUCCESS && type == REG_SZ;
    RegCloseKey(key);
    return ok ? text : "";
}

// ---- scene and painters -------------------------------------------------------------------------------
void Import(TMainForm *form, const std::vector<Bar> &bars) {
    std::vector<double> columns[7];
    for (const Bar &b : bars) {
        const double row[7] = {b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ, b.value};
        for (int c = 0; c < 7; ++c) columns[c].push_back(row[c]);
    }
    double *pointers[7];
    for (int c = 0; c < 7; ++c) pointers[c] = columns[c].data();
    BarMatrix matrix{static_cast<uint32_t>(bars.size()), 7, pointers};
    form->SceneBuilder->ImportData(&matrix);
}

int PainterIndex(const TMainForm *form, const std::string &name) {
    for (uint32_t i = 0; i < form->Painters.PainterCount; ++i)
        if (name == form->Painters.PainterArray[i]->GetName()) return static_cast<int>(i);
    return -1;
}

const TExtendedCubrix *Scene(const TMainForm *form) { return form->SceneBuilder; }
IBarPainter *ScenePainter(const TMainForm *form) { return Scene(form)->painter; }

// ---- pictures -----------------------------------------------------------------------------------------
using host_driver::Area;

}  // namespace live_view

// ---- the fixture --------------------------------------------------------------------------------------
void LiveView::SetUp() {
    std::string why;
    ASSERT_TRUE(live_view::StartSystem(&why)) << why;
}

void LiveView::TearDown() {
    formlib::Free(form_);
    form_ = nullptr;
    MainForm = nullptr;
    live_view::Pump();
}

void LiveView::MakeForm() {
    formlib::Free(form_);
    form_ = nullptr;
    MainForm = nullptr;
    form_ = new TMainForm(nullptr);
    MainForm = form_;
}

void LiveView::ShowForm() {
    ASSERT_NE(form_, nullptr);
    form_->Show();
    host_driver::BringToFront(form_->Handle());
    ASSERT_TRUE(live_view::PumpUntil([this] { return form_->D3D.DeviceReady == 1; })) << "no device";
}

bool LiveView::WaitForPicture(const std::function<bool(const host_driver::ClientPicture &)> &pred,
                              host_driver::ClientPicture *last, DWORD timeoutMs) {
    host_driver::ClientPicture picture;
    const bool ok = live_view::PumpUntil(
        [&] {
            picture = Grab(form_->Handle());
            return !picture.Empty() && pred(picture);
        },
        timeoutMs);
    if (last) *last = picture;
    return ok;
}

host_driver::ClientPicture LiveView::Grab(HWND window) const {
    // Wine quirk: a screen read (BitBlt from the screen DC) in the process whose Direct3D device is still
    // working through a frame on wined3d's command thread can deadlock both in libX11. Locking the drawing
    // surface waits until that thread has done every command, so the read finds it idle.
    if (form_ && form_->D3D.BackSurface) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        if (SUCCEEDED(form_->D3D.BackSurface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
            form_->D3D.BackSurface->Unlock(nullptr);
    }
    return host_driver::ClientPicture::Grab(window);
}
