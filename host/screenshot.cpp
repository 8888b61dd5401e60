/*
 * A detached thread polls for a visible window of this process with the given caption, gives it
 * time to draw, copies its client area off the screen into a bitmap file and posts it WM_CLOSE.
 * StartScreenshot returns at once, so the outcome is told on stderr only. The window is asked to
 * close even when the picture could not be saved, so an unattended run does not hang on a failed
 * picture.
 */
#include "host/screenshot.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <thread>
#include <vector>

namespace {

struct Search {
    const char *caption;
    HWND found;
};

// TRUE moves on to the next window and FALSE ends the enumeration, so found is the first match or
// stays null.
BOOL CALLBACK MatchOwnWindow(HWND window, LPARAM param) {
    auto *search = reinterpret_cast<Search *>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window) || lstrcmpA(text, search->caption) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND WaitForOwnWindow(const char *caption, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        Search search{caption, nullptr};
        EnumWindows(MatchOwnWindow, reinterpret_cast<LPARAM>(&search));
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms. The search comes first, so even a timeout of 0 looks once.
        if (search.found || GetTickCount() - start >= timeoutMs) return search.found;
        Sleep(50);
    }
}

// The client area as the screen shows it, written as a 24-bit bottom-up bitmap file.
bool SaveClientArea(HWND window, const std::string &file) {
    RECT client = {};
    GetClientRect(window, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0) return false;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);

    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    header.biSizeImage = stride * static_cast<DWORD>(h);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
    bool copied = false;
    std::vector<char> pixels;
    if (memory && dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        // The source is the screen, not the window, so whatever covers the window is in the
        // picture too.
        copied = BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY) != 0;
        // GDI may still hold the copy in its batch; the bits are read directly next, so it must be
        // finished first.
        GdiFlush();
        if (copied) pixels.assign(static_cast<char *>(bits), static_cast<char *>(bits) + header.biSizeImage);
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied) return false;

    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42;  // "BM"
    fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
    fileHeader.bfSize = fileHeader.bfOffBits + header.biSizeImage;
    FILE *out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    bool ok = std::fwrite(&fileHeader, sizeof fileHeader, 1, out) == 1 &&
              std::fwrite(&header, sizeof header, 1, out) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    // fclose stands first so that it runs after a failed write too; buffered bytes may fail only
    // here.
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

}  // namespace

void StartScreenshot(const std::string &file, const char *caption, unsigned delayMs) {
    // file is copied into the thread but caption stays a pointer, so its text must outlive the
    // wait.
    std::thread([file, caption, delayMs] {
        HWND window = WaitForOwnWindow(caption, 120000);
        if (!window) {
            std::fprintf(stderr, "screenshot: no \"%s\" window appeared\n", caption);
            return;
        }
        Sleep(delayMs);
        // Nothing may leave this thread: a picture too large for memory is one not saved.
        bool saved = false;
        try {
            saved = SaveClientArea(window, file);
        } catch (const std::bad_alloc &) {
        }
        if (saved)
            std::fprintf(stderr, "screenshot: saved %s\n", file.c_str());
        else
            std::fprintf(stderr, "screenshot: could not save %s\n", file.c_str());
        PostMessageA(window, WM_CLOSE, 0, 0);
    }).detach();
}
