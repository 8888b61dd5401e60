// The standard error report: what an escaping exception turns into.
#include "formlib/formlib.h"
#include "formlib/internal.h"

#include <atomic>

namespace formlib {

namespace internal {

std::wstring WideFromAnsi(const std::string &text) {
    if (text.empty()) return std::wstring();
    // The first call only measures and the second fills the buffer. Passing the length leaves the
    // terminating null out of the count, and a failed conversion gives an empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

std::string AnsiFromWide(const std::wstring &text) {
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    // Without best-fit mapping, a character the code page lacks becomes "?" instead of a
    // similar-looking letter.
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, "?", nullptr);
    std::string ansi(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, &ansi[0], n, "?", nullptr);
    return ansi;
}

}  // namespace internal

Exception::Exception(const std::wstring &message)
    : std::runtime_error(internal::AnsiFromWide(message)), text_(std::make_shared<const std::wstring>(message)) {}

// The shared empty string lets a reference be returned even when the exception was made from a
// narrow message.
const std::wstring &Exception::Text() const {
    static const std::wstring none;
    return text_ ? *text_ : none;
}

std::string ApplicationTitle() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // Only the last extension goes: "demo.v2.exe" becomes "demo.v2". A dot in first place is kept,
    // as cutting there would leave no title.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

namespace {
std::atomic<int> reportsShowing{0};
}

bool ErrorReportShowing() { return reportsShowing != 0; }

void ShowException(const std::exception &e) {
    // Counted for as long as the box shows, on either way out.
    struct Showing {
        Showing() { ++reportsShowing; }
        ~Showing() { --reportsShowing; }
    } showing;
    const Exception *own = dynamic_cast<const Exception *>(&e);
    if (own && !own->Text().empty()) {
        MessageBoxW(GetActiveWindow(), own->Text().c_str(), internal::WideFromAnsi(kMessageCaption).c_str(),
                    MB_OK | MB_ICONERROR);
        return;
    }
    MessageBoxA(GetActiveWindow(), e.what(), kMessageCaption, MB_OK | MB_ICONERROR);
}

// The outer try covers the handlers of the inner one, which can throw while they build the report;
// out of a noexcept function that would end the program.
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
