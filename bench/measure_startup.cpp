#include "bench/measurements.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "cubrix.h"
#include "host/scoped_registry_value.h"
#include "runtime/folders.h"

namespace bench {

namespace {

std::atomic<double> gFirstFrame{0};

// Watches the screen at the view's client centre, where the sample's middle bar shows, and closes the view.
DWORD WINAPI WatchFirstFrame(void *) {
    const double end = Now() + 30;
    while (Now() < end) {
        HWND view = FindWindowA(nullptr, CUBRIX_VIEW_CAPTION);
        if (view) {
            RECT r;
            GetClientRect(view, &r);
            POINT p = {r.right / 2, r.bottom / 2};
            ClientToScreen(view, &p);
            HDC dc = GetDC(nullptr);
            const COLORREF c = GetPixel(dc, p.x, p.y);
            ReleaseDC(nullptr, dc);
            if (c != CLR_INVALID && (GetRValue(c) + GetGValue(c) + GetBValue(c)) > 60) {
                gFirstFrame = Now();
                PostMessageA(view, WM_CLOSE, 0, 0);
                return 0;
            }
        }
        Sleep(1);
    }
    return 1;
}

}  // namespace

// In the child: from LoadLibraryA to the first picture of the sample scene on the screen.
int StartupChild() {
    const double t0 = Now();
    HMODULE module = LoadLibraryA((RunnableFolder() + "cubrix.dll").c_str());
    const double loaded = Now();
    if (!module) return 3;
    auto show = reinterpret_cast<int32_t(__stdcall *)(BarMatrix *)>(
        reinterpret_cast<void *>(GetProcAddress(module, "zorShowBarForm")));
    if (!show) return 3;
    HANDLE watcher = CreateThread(nullptr, 0, WatchFirstFrame, nullptr, 0, nullptr);
    const double sample[7][7] = {
        {-1.5, -1.5, -1.5, 1.5, 1.5, 1.5, 500}, {-3.5, -3.5, -1, -2.5, -2.5, 1, 0}, {-1, -3.5, -1, 0, -2.5, 1, 250},
        {1.5, -3.5, -1, 2.5, -2.5, 1, 750},     {2.5, -1, -1, 3.5, 0, 1, 1000},     {-3.5, 1, -1, -2.5, 3.5, 1, 100},
        {-2, 2.5, 0, -0.5, 3.5, 2, 900}};
    BarColumns bars;
    for (const auto &row : sample) bars.Add(row[0], row[1], row[2], row[3], row[4], row[5], row[6]);
    show(const_cast<BarMatrix *>(bars.Matrix()));
    WaitForSingleObject(watcher, 5000);
    if (gFirstFrame == 0) return 4;
    std::printf("%.3f %.3f\n", (loaded - t0) * 1000, (gFirstFrame.load() - t0) * 1000);
    std::fflush(stdout);
    // The render thread and the library stay: end without waiting for them.
    ExitProcess(0);
}

// Runs the child reps times; the folder set in the registry points at the runnable folder meanwhile.
void MeasureStartup(const Settings &s) {
    ScopedRegistryValue workingDirectory(HKEY_CURRENT_USER, CUBRIX_FOLDERS_KEY, CUBRIX_WORKING_DIRECTORY_VALUE);
    workingDirectory.SetString(RunnableFolder());
    std::vector<double> load, first;
    const int reps = s.smoke ? 1 : 5;
    for (int r = 0; r < reps; ++r) {
        char exe[MAX_PATH * 2] = {};
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string command = std::string("\"") + exe + "\" --startup-child";
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        CreatePipe(&readEnd, &writeEnd, &sa, 0);
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = writeEnd;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) break;
        CloseHandle(writeEnd);
        // A child that hangs (a message box nobody answers) is ended after a bounded wait.
        if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 1);
            std::fprintf(stderr, "start-up child did not finish\n");
        }
        char text[256] = {};
        DWORD got = 0;
        ReadFile(readEnd, text, sizeof text - 1, &got, nullptr);
        double a = 0, b = 0;
        if (std::sscanf(text, "%lf %lf", &a, &b) == 2) {
            load.push_back(a);
            first.push_back(b);
        }
        CloseHandle(readEnd);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    Record("startup", "LoadLibraryA returned", "sample", 7, "ms", load);
    Record("startup", "first frame on screen", "sample", 7, "ms", first);
}

}  // namespace bench
