// Waits on a thread of its own for a message box with a given caption, reads its text and presses OK.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

class BoxWatcher {
public:
    explicit BoxWatcher(std::string caption) : caption_(std::move(caption)), thread_([this] { Run(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        thread_.join();
    }
    // Waits until the watcher has answered a box or given up; the box's text, or "" when none came.
    std::string Text() {
        thread_.join();
        thread_ = std::thread([] {});
        return text_;
    }
    int Count() const { return count_; }

private:
    static BOOL CALLBACK Collect(HWND child, LPARAM param) {
        char cls[32] = {}, text[512] = {};
        GetClassNameA(child, cls, sizeof cls);
        GetWindowTextA(child, text, sizeof text);
        std::string &best = *reinterpret_cast<std::string *>(param);
        if (lstrcmpiA(cls, "Static") == 0 && std::string(text).size() > best.size()) best = text;
        return TRUE;
    }
    void Run() {
        // Gives up after about ten seconds so a missing box fails the test rather than hanging it.
        for (int i = 0; i < 1000 && !stop_; ++i) {
            HWND box = FindWindowA("#32770", caption_.c_str());
            if (box && IsWindowVisible(box)) {
                EnumChildWindows(box, Collect, reinterpret_cast<LPARAM>(&text_));
                ++count_;
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(10);
        }
    }
    std::string caption_;
    std::string text_;
    std::atomic<int> count_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
