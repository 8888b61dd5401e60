// The build's own check: a test built by the cross compiler runs under Wine with a display.
#include <gtest/gtest.h>
#include <windows.h>
#include <mutex>
#include <thread>

TEST(Toolchain, ThreadsAndDisplay) {
    std::mutex m;
    int n = 0;
    std::thread t([&] { std::lock_guard<std::mutex> g(m); ++n; });
    t.join();
    EXPECT_EQ(n, 1);
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_GE(GetDeviceCaps(dc, BITSPIXEL), 24);
    ReleaseDC(nullptr, dc);
}
