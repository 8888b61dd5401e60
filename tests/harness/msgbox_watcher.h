// Answers message boxes in another thread: finds each box with the given caption (in any process),
// records its text and presses OK.
#pragma once
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/message.h"

namespace harness {

class MsgBoxWatcher {
public:
    explicit MsgBoxWatcher(std::string caption = kCubrixMessageCaption);
    ~MsgBoxWatcher();  // stops watching
    MsgBoxWatcher(const MsgBoxWatcher &) = delete;
    MsgBoxWatcher &operator=(const MsgBoxWatcher &) = delete;

    // The texts of the boxes answered so far, in order.
    std::vector<std::string> Texts() const;
    // The same texts exactly, for texts in any language.
    std::vector<std::wstring> WideTexts() const;
    // Waits until at least count boxes have been answered; false when timeoutMs passes first.
    bool WaitForCount(size_t count, DWORD timeoutMs) const;

private:
    void Watch();

    std::string caption_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::wstring> wideTexts_;
    std::thread thread_;
};

}  // namespace harness
