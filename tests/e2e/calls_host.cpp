// Test host: loads cubrix.dll from its own folder and makes a second call of the export while the first
// one's view is open, as a careless host would. Built against the public header alone.
//
//   calls_host other-thread   a second thread calls once the view shows
//   calls_host two-threads    the loading thread and a second one call at the same moment
//   calls_host once           one call (a painter plug-in may make the second one)
//   calls_host between        two calls; between them messages are handled (and hidden frames drawn) until
//                             the environment has CALLING_PAINTER_CALLED (a painter made its call)
//   calls_host rows N         two calls: the one bar, then a matrix of N rows whose seven columns are one view
//                             of a section of N zeros (readable all through, yet holding no memory of its own)
//
// Prints "second call: N" for the second thread's call, "modal result: N" for the loading thread's, and
// "heap valid: 0|1" (HeapValidate of the process heap) after each.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "cubrix.h"
#include "test_host_load.h"

namespace {

// One bar left of the centre for the showing call, one right of it for the second call.
double leftBar[7] = {-3.5, -1, -1, -1.5, 1, 1, 0};
double rightBar[7] = {1.5, -1, -1, 3.5, 1, 1, 0};

struct OneBar {
    explicit OneBar(double *row) {
        for (int c = 0; c < 7; ++c) columns[c] = &row[c];
        matrix.rows = 1;
        matrix.cols = 7;
        matrix.columns = columns;
    }
    double *columns[7];
    BarMatrix matrix;
};

void Report(const char *what, int result) {
    const int heap = HeapValidate(GetProcessHeap(), 0, nullptr) ? 1 : 0;
    std::printf("%s: %d\nheap valid: %d\n", what, result, heap);
    std::fflush(stdout);
}

BOOL CALLBACK FindView(HWND hwnd, LPARAM found) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char caption[64] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && std::strcmp(caption, CUBRIX_VIEW_CAPTION) == 0) {
        *reinterpret_cast<bool *>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool ViewShows() {
    bool found = false;
    EnumWindows(FindView, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "once";
    const zorShowBarFormProc show = LoadExportBesideProgram("calls_host");
    if (!show) return 3;

    OneBar first(leftBar);
    std::thread second;
    std::atomic<int> ready{0};
    if (std::strcmp(mode, "other-thread") == 0) {
        second = std::thread([&] {
            // Bounded: without a view in a minute the host has failed anyway.
            for (int i = 0; i < 3000 && !ViewShows(); ++i) Sleep(20);
            OneBar other(rightBar);
            Report("second call", show(&other.matrix));
        });
    } else if (std::strcmp(mode, "two-threads") == 0) {
        second = std::thread([&] {
            OneBar same(leftBar);
            ++ready;
            while (ready.load() < 2) Sleep(0);
            Report("second call", show(&same.matrix));
        });
        ++ready;
        while (ready.load() < 2) Sleep(0);
    } else if (std::strcmp(mode, "between") == 0) {
        Report("modal result", show(&first.matrix));
        // Bounded: a painter that has not called within a minute will not.
        for (int i = 0; i < 3000 && GetEnvironmentVariableA("CALLING_PAINTER_CALLED", nullptr, 0) == 0; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Sleep(20);
        }
    } else if (std::strcmp(mode, "rows") == 0 && argc > 2) {
        const unsigned long long rows = std::strtoull(argv[2], nullptr, 10);
        const unsigned long long bytes = rows * sizeof(double);
        HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY | SEC_COMMIT,
                                            static_cast<DWORD>(bytes >> 32), static_cast<DWORD>(bytes), nullptr);
        void *zeros = section ? MapViewOfFile(section, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(bytes)) : nullptr;
        if (!zeros) {
            std::fprintf(stderr, "calls_host: no view of %llu bytes (%lu)\n", bytes, GetLastError());
            return 4;
        }
        Report("modal result", show(&first.matrix));
        double *columns[7];
        for (double *&column : columns) column = static_cast<double *>(zeros);
        BarMatrix many = {static_cast<uint32_t>(rows), 7, columns};
        Report("modal result", show(&many));
        return 0;
    } else if (std::strcmp(mode, "once") != 0) {
        std::fprintf(stderr, "calls_host: unknown mode %s\n", mode);
        return 1;
    }
    Report("modal result", show(&first.matrix));
    if (second.joinable()) second.join();
    return 0;
}
