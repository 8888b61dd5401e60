/*
 * A thread owned by the watcher polls for a visible dialog with the given caption, stores its text
 * in narrow and wide form, and posts the answer. Other threads get copies of the two lists,
 * guarded by one mutex.
 */
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/window_helpers.h"

namespace harness {

namespace {

std::wstring WideWindowText(HWND hwnd) {
    wchar_t buffer[1024] = {};
    if (hwnd) GetWindowTextW(hwnd, buffer, 1024);
    return buffer;
}

}  // namespace

MsgBoxWatcher::MsgBoxWatcher(std::string caption) : caption_(std::move(caption)) {
    thread_ = std::thread([this] { Watch(); });
}

MsgBoxWatcher::~MsgBoxWatcher() {
    // Both loops in Watch test this flag between short sleeps, so the join returns soon even with
    // a box still open.
    stop_ = true;
    thread_.join();
}

std::vector<std::string> MsgBoxWatcher::Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

std::vector<std::wstring> MsgBoxWatcher::WideTexts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return wideTexts_;
}

// Counts recorded texts; Watch records before it answers, so the last box may still be open on
// return.
bool MsgBoxWatcher::WaitForCount(size_t count, DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (texts_.size() >= count) return true;
        }
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(10);
    }
}

void MsgBoxWatcher::Watch() {
    while (!stop_) {
        HWND box = FindWindowA(kDialogClass, caption_.c_str());
        if (!box || !IsWindowVisible(box)) {
            Sleep(10);
            continue;
        }
        const std::string text = MessageBoxText(box);
        const std::wstring wide = WideWindowText(GetDlgItem(box, kMessageBoxTextId));
        {
            // One lock for both lists keeps their indexes matching.
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back(text);
            wideTexts_.push_back(wide);
        }
        // Without an OK button the box is closed instead.
        HWND ok = GetDlgItem(box, IDOK);
        if (ok)
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
        else
            PostMessageA(box, WM_CLOSE, 0, 0);
        // Count each box once: wait until it is gone before looking again.
        while (!stop_ && IsWindow(box)) Sleep(10);
    }
}

}  // namespace harness
