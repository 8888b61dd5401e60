/*
 * Provides the clocks, record output, memory count, argument parsing and device window that the
 * measurements share. OpenRecords starts a JSON array, Record adds to it and CloseRecords ends it,
 * so they must be called in that order. The output file, the first-record flag and the count of
 * missing figures are kept for the whole process.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/harness/window_helpers.h"
#include "view/d3d_init.h"

namespace bench {

namespace {
FILE *gOut = stdout;
bool gFirstRecord = true;
int gMissing = 0;  // measurements that gave nothing: the run fails
}  // namespace

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME &f) {
        // FILETIME counts 100 ns units in two 32-bit halves: a high half of 0 and a low half of
        // 10,000,000 make 1 second.
        return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

bool OpenRecords(const std::string &path) {
    if (!path.empty() && !(gOut = std::fopen(path.c_str(), "w"))) return false;
    std::fprintf(gOut, "[\n");
    return true;
}

void CloseRecords() {
    std::fprintf(gOut, "\n]\n");
    if (gOut != stdout) std::fclose(gOut);
}

// The samples come by value, so sorting them here leaves the caller's in repetition order, which
// RecordFrames needs for its ratios.
void Record(const char *what, const char *variant, const char *scene, uint32_t bars, const char *unit,
            std::vector<double> samples) {
    if (samples.empty()) {
        std::fprintf(stderr, "%s, %s, %s, %u bars: no figure\n", what, variant, scene, bars);
        ++gMissing;
        return;
    }
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // With 12 sorted samples the median is the mean of samples 5 and 6, counted from 0, and the
    // quartiles are samples 3 and 9, with no interpolation.
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    std::fprintf(gOut,
                 "%s{\"what\": \"%s\", \"variant\": \"%s\", \"scene\": \"%s\", \"bars\": %u, \"unit\": \"%s\", "
                 "\"median\": %.6g, \"min\": %.6g, \"max\": %.6g, \"q1\": %.6g, \"q3\": %.6g, \"n\": %u}",
                 gFirstRecord ? "" : ",\n", what, variant, scene, bars, unit, median, samples.front(), samples.back(),
                 samples[n / 4], samples[(3 * n) / 4 < n ? (3 * n) / 4 : n - 1], static_cast<unsigned>(n));
    // The separator is written before a record, not after it, so the array never ends in a comma.
    gFirstRecord = false;
    std::fflush(gOut);
    std::fprintf(stderr, "%-10s %-22s %-7s %6u bars: %10.4g %s (%.4g..%.4g, n=%u)\n", what, variant, scene, bars,
                 median, unit, samples.front(), samples.back(), static_cast<unsigned>(n));
}

void NoteMissing(const char *why) {
    std::fprintf(stderr, "%s\n", why);
    ++gMissing;
}

int Missing() { return gMissing; }

std::string RunnableFolder() {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    const std::string path(buffer, n);
    return path.substr(0, path.find_last_of("\\/") + 1) + "..\\runnable\\";
}

double CommittedPrivateBytes() {
    double total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const char *at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;
         at = static_cast<const char *>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += static_cast<double>(info.RegionSize);
        // Stops if the next address wraps round, which would otherwise start the walk again.
        if (static_cast<const char *>(info.BaseAddress) + info.RegionSize < at) break;
    }
    return total;
}

bool ParseCounts(const char *text, std::vector<uint32_t> &counts) {
    counts.clear();
    for (const char *p = text;;) {
        // strtoul would also take leading spaces and signs, so a digit is required first. This
        // also refuses an empty text and a trailing comma, as in "10,". Counts read before a
        // failure stay in the vector.
        if (*p < '0' || *p > '9') return false;
        char *end = nullptr;
        const unsigned long n = std::strtoul(p, &end, 10);
        if (end == p || n == 0 || n > 10000000) return false;
        counts.push_back(static_cast<uint32_t>(n));
        if (*end == 0) return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

void Pump() { harness::PumpQueued(); }

bool Device::Create(bool depth) {
    shown_.reset(new TestWindow(kWidth, kHeight, 50, 50));
    window = shown_->handle();
    // About 200 ms of handling messages lets the new window settle before the device is made on
    // it.
    for (int i = 0; i < 20; ++i) {
        Pump();
        Sleep(10);
    }
    return window && CreateEnvironment(window, &ddraw, &d3d, &primary, &back, &device, depth) == D3D_OK;
}

Device::~Device() {
    // The window is a member, so it outlives this body and still exists while the device is
    // released.
    if (!Empty()) Release();
}

}  // namespace bench
