// The standard error report: what an escaping exception turns into.
#include "formlib/formlib.h"

#include <atomic>

namespace formlib {

std::string ApplicationTitle() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

namespace {
std::atomic<int> reportsShowing{0};
}

bool ErrorReportShowing() { return reportsShowing != 0; }

void ShowException(const std::exception &e) {
    ++reportsShowing;
    MessageBoxA(GetActiveWindow(), e.what(), ApplicationTitle().c_str(), MB_OK | MB_ICONERROR);
    --reportsShowing;
}

void Guarded(const std::function<void()> &f) noexcept {
    try {
        try {
            f();
        } catch (const std::exception &e) {
            ShowException(e);
        } catch (...) {
            ShowException(Exception("Unknown exception"));
        }
    } catch (...) {
        // The report itself failed (out of memory): nothing more can be said, and nothing may escape.
    }
}

}  // namespace formlib
