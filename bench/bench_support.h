// What every measurement of the benchmark shares: the clock and the CPU time, the JSON records, the run's
// settings, and a window with a device as the view makes them.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"

namespace bench {

// Seconds from an arbitrary start, from the performance counter.
double Now();
// CPU seconds this process has used, kernel and user.
double CpuSeconds();

// Records go to path ("" for the standard output) as one JSON array; false when it cannot be written.
bool OpenRecords(const std::string &path);
void CloseRecords();
// One record: a median with its spread over repeated runs in this process. No samples: the run fails.
void Record(const char *what, const char *variant, const char *scene, uint32_t bars, const char *unit,
            std::vector<double> samples);
// A measurement that gave nothing for a reason of its own: the run fails.
void NoteMissing(const char *why);
// How many measurements gave nothing so far.
int Missing();

template <class F>
std::vector<double> TimeMs(int reps, F &&f) {
    std::vector<double> out;
    for (int i = 0; i < reps; ++i) {
        const double t0 = Now();
        f();
        out.push_back((Now() - t0) * 1000.0);
    }
    return out;
}

// The runnable folder beside the benchmark's own, with a trailing backslash.
std::string RunnableFolder();
// Committed private memory of the process (PrivateUsage reads 0 under Wine): the sum of its regions.
double CommittedPrivateBytes();

// "1000,10000": whole numbers from 1 up, separated by commas.
bool ParseCounts(const char *text, std::vector<uint32_t> &counts);

struct Settings {
    bool smoke = false;
    std::vector<uint32_t> counts;
    // Where the efficient mode's idle cost is measured with each kind of painter.
    std::vector<uint32_t> idleCounts;
    // The drawing orders' bar counts; ordersOnly: nothing else is measured.
    std::vector<uint32_t> orderCounts;
    bool ordersOnly = false;
    int Reps(uint32_t bars) const {
        if (smoke) return 2;
        return bars <= 1000 ? 40 : bars <= 10000 ? 12 : 3;
    }
};

// The client size every device measurement draws at.
constexpr int kWidth = 406, kHeight = 239;

// Handles what is queued on this thread.
void Pump();

// A window of the client size and the device on it, as the view makes them; released in the view's order.
// With depth, the device the opaque drawing order draws on (a depth buffer, no blending).
struct Device : Environment {
    HWND window = nullptr;
    bool Create(bool depth = false);
    ~Device();

private:
    std::unique_ptr<TestWindow> shown_;
};

}  // namespace bench
