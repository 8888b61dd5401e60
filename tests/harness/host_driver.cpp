/*
 * Lets a test use a separate host program as a person does: it starts the program, finds its
 * windows, sends mouse and keys to the desktop, reads the pixels on the screen and gathers what
 * the program prints. Input returns before its effect shows, so results are polled for with
 * WaitUntil up to a time limit. HostProcess::Start runs the host directly, with two threads
 * emptying its output pipes. StartOnDisplay runs it through a Unix shell, and files then stand in
 * for the pipes and the exit code; a non-empty rcFile_ marks that mode throughout the class. Both
 * end in Launch, and the destructor undoes whichever was used.
 */
#include "tests/harness/host_driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "runtime/message.h"

namespace harness {

namespace {

// Input events are handed to the desktop one at a time, with room for the target to take each.
constexpr DWORD kInputPauseMs = 30;

// An empty path stays empty, since a lone backslash would name the root of the current drive.
// "C:\a" becomes "C:\a\" and "C:\a\" stays as it is, so a name can be appended directly.
std::string WithBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

// Resolves ".." too: "C:\t\bin\..\runnable\" gives "C:\t\runnable\". GetFullPathNameA returns the
// needed size when the buffer is too small, so a result of sizeof buffer or more means nothing
// usable was written, and the path is handed back as given.
std::string FullPath(const std::string &path) {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return (n == 0 || n >= sizeof buffer) ? path : std::string(buffer, n);
}

// The buffer starts zeroed, so a failed call gives an empty string.
std::string ClassOf(HWND window) {
    char buffer[256] = {};
    GetClassNameA(window, buffer, sizeof buffer);
    return buffer;
}

// Carries the search in and the result out through the one LPARAM that EnumWindows passes on. It
// lives on the caller's stack, which is enough because EnumWindows makes all its callbacks before
// it returns.
struct WindowQuery {
    std::string caption;
    std::string className;  // empty: any class
    DWORD pid;
    HWND found;
};

// TRUE goes on to the next window and FALSE ends the enumeration, so the first window that passes
// every test is the one reported. Hidden windows are passed over even when caption and class fit.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto *query = reinterpret_cast<WindowQuery *>(param);
    if (!IsWindowVisible(window)) return TRUE;
    // Zero accepts a window of any process; the destructor of HostProcess searches that way while
    // it does not know the host's process id.
    if (query->pid != 0) {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid != query->pid) return TRUE;
    }
    if (WindowCaption(window) != query->caption) return TRUE;
    if (!query->className.empty() && ClassOf(window) != query->className) return TRUE;
    query->found = window;
    return FALSE;
}

// EnumWindows returns FALSE both when the callback stops it and when it fails, so its result says
// nothing here; found, null until a match, is what tells.
HWND FindVisible(const std::string &caption, const std::string &className, DWORD pid) {
    WindowQuery query{caption, className, pid, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

POINT ToScreen(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

// Scales pixels so that the last one lands on 65535, rounding to the nearest unit: on a screen
// 1024 wide, x = 1023 gives (1023 * 65535 + 511) / 1023 = 65535 and x = 0 gives 0. The product is
// taken in 64 bits because it can pass the range of a 32-bit int.
void SendMouse(DWORD flags, POINT screen) {
    // At least 2, so that the divisions by w - 1 and h - 1 below are never by zero.
    const int w = std::max(2, GetSystemMetrics(SM_CXSCREEN));
    const int h = std::max(2, GetSystemMetrics(SM_CYSCREEN));
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 across the primary screen.
    input.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65535 + (w - 1) / 2) / (w - 1));
    input.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65535 + (h - 1) / 2) / (h - 1));
    // Every event carries its position, so a button goes down or up at exactly the given point;
    // flags of 0 make a plain move.
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    Sleep(kInputPauseMs);
}

// The virtual key decides which key it is, as KEYEVENTF_SCANCODE is not set. The scan code is
// filled in as well, for programs that read it from the key message.
void SendKey(WORD vk, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
    Sleep(kInputPauseMs);
}

std::string Quote(const std::string &arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

// Keeps the separator: "C:\a\b.exe" gives "C:\a\". Without a separator npos + 1 wraps to 0 and the
// result is empty, which Launch turns into a null working folder.
std::string FolderOf(const std::string &path) { return path.substr(0, path.find_last_of("\\/") + 1); }

// For comparing variable and file names, whose case Windows ignores. The cast to unsigned char is
// needed because toupper is undefined for negative values, which char has for letters beyond
// ASCII.
std::string Upper(std::string s) {
    for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The current environment with env's entries replaced or added, as a block of zero-ended strings.
std::vector<char> EnvironmentBlock(const std::map<std::string, std::string> &env) {
    // An inherited entry is dropped when env has its name in any case, then all of env is
    // appended: with "Path" in env the inherited "PATH=..." goes, so the child never gets both. An
    // empty value yields "NAME=" and does not take the variable away.
    std::vector<std::string> entries;
    if (char *block = GetEnvironmentStringsA()) {
        // Each string ends in a zero, and an empty string ends the block.
        for (const char *p = block; *p; p += std::strlen(p) + 1) {
            const std::string entry = p;
            const size_t eq = entry.find('=', 1);  // entries like "=C:=C:\" start with '='
            const std::string name = Upper(entry.substr(0, eq));
            bool replaced = false;
            for (const auto &kv : env) replaced = replaced || Upper(kv.first) == name;
            if (!replaced) entries.push_back(entry);
        }
        FreeEnvironmentStringsA(block);
    }
    for (const auto &kv : env) entries.push_back(kv.first + "=" + kv.second);
    std::vector<char> out;
    for (const auto &e : entries) {
        out.insert(out.end(), e.begin(), e.end());
        out.push_back('\0');
    }
    // A second zero after the last string's own marks the end of the block for CreateProcess.
    out.push_back('\0');
    return out;
}

}  // namespace

// The Unix name Wine gives a Windows path.
std::string UnixPath(const std::string &path) {
    // This export exists only in Wine's kernel32, so it is looked up at run time; where it is
    // absent the path is returned as it came.
    typedef char *(__cdecl * UnixNameProc)(const WCHAR *);
    auto unixName = reinterpret_cast<UnixNameProc>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2);
    char *name = unixName ? unixName(wide) : nullptr;
    if (!name) return path;
    const std::string result = name;
    // The name was allocated on the process heap by Wine and is the caller's to free, hence the
    // copy into result first.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Sharing for reading, writing and deletion lets the file be read while its writer still has it
// open. An empty file is a success with empty text; when the file cannot be opened, text is left
// as it was.
bool ReadWholeFile(const std::string &path, std::string &text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    text.clear();
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    CloseHandle(file);
    return true;
}

bool MakeFifo(const std::string &path) {
    // mkfifo refuses a name that exists, and an old file of that name would end the wait below
    // before the FIFO was made.
    DeleteFileA(path.c_str());
    if (!StartUnixShell("mkfifo \"$1\"", {UnixPath(path)})) return false;
    // A Unix program's end is not a Windows process's: the FIFO's name showing is what tells.
    return WaitUntil(
        [&] {
            // The name is looked up in its folder and not opened, since opening a FIFO can block
            // until something opens its other end.
            WIN32_FIND_DATAA found;
            const HANDLE h = FindFirstFileA(path.c_str(), &found);
            if (h == INVALID_HANDLE_VALUE) return false;
            FindClose(h);
            return true;
        },
        10000);
}

// ---- folders ------------------------------------------------------------------------------------------
std::string RunnableFolder() { return WithBackslash(FullPath(TestProgramFolder() + "..\\runnable\\")); }

std::string HostPath() { return RunnableFolder() + "cubrix_host.exe"; }

// ---- colours ------------------------------------------------------------------------------------------
bool IsBlack(const Colour &c, int tol) { return c.r >= 0 && c.r <= tol && c.g <= tol && c.b <= tol; }

// Any letter other than 'r' and 'g' is taken as blue; o1 and o2 are the two remaining channels.
// With min 40 and margin 30, {90, 50, 20} is dominantly red, as 90 - 50 = 40. An unread pixel of
// {-1, -1, -1} has differences of 0 and fails for any positive margin.
bool Dominant(const Colour &c, char ch, int min, int margin) {
    const int v = ch == 'r' ? c.r : ch == 'g' ? c.g : c.b;
    const int o1 = ch == 'r' ? c.g : c.r;
    const int o2 = ch == 'b' ? c.g : c.b;
    return v >= min && v - o1 >= margin && v - o2 >= margin;
}

// Copies from the screen and not from the window's own DC, so the picture is what a user would
// see, including any other window lying on top. A window that is gone gives an empty picture,
// which WaitForPicture takes as not there yet.
ClientPicture ClientPicture::Grab(HWND window) {
    RECT client = {};
    if (!IsWindow(window) || !GetClientRect(window, &client)) return ClientPicture();
    const POINT origin = ToScreen(window, 0, 0);
    HDC screen = GetDC(nullptr);
    if (!screen) return ClientPicture();
    ClientPicture picture = Read(screen, origin.x, origin.y, client.right - client.left, client.bottom - client.top);
    ReleaseDC(nullptr, screen);
    return picture;
}

// The bitmap is loaded as a DIB section, which keeps the file's own colours instead of converting
// them to the display's format; Read then turns any depth into 32 bits.
ClientPicture ClientPicture::Load(const std::string &bitmapFile) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, bitmapFile.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap) return ClientPicture();
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ClientPicture picture = Read(dc, 0, 0, info.bmWidth, std::abs(info.bmHeight));
    // The bitmap must leave the DC before it is deleted, as GDI does not delete an object that is
    // still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return picture;
}

// Copies a rectangle of source into a 32-bit top-down DIB and keeps its pixels.
ClientPicture ClientPicture::Read(HDC source, int x, int y, int w, int h) {
    // The size is set only once the copy has worked, so every failure below returns the picture as
    // it was constructed.
    ClientPicture picture;
    if (w <= 0 || h <= 0) return picture;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Any of the three may have failed; the clean-up below therefore tests each handle by itself.
    if (memory && dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        if (BitBlt(memory, 0, 0, w, h, source, x, y, SRCCOPY)) {
            // GDI may hold drawing calls back in a batch. The pixels are read straight from memory
            // next, so the BitBlt has to be finished first.
            GdiFlush();
            picture.width_ = w;
            picture.height_ = h;
            picture.pixels_.resize(static_cast<size_t>(w) * h);
            // Rows of 32-bit pixels need no padding, so the whole picture is one unbroken run of w
            // * h values.
            std::memcpy(picture.pixels_.data(), bits, picture.pixels_.size() * sizeof(uint32_t));
        }
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    return picture;
}

// A point outside gives {-1, -1, -1}, which IsBlack refuses, so a missing pixel never passes for a
// dark one.
Colour ClientPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {-1, -1, -1};
    const uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
    // Blue is in the lowest byte: 0x00FF8000 reads as {255, 128, 0}.
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// A rectangle wholly outside can end with left beyond right: left 50 and right 80 in a picture 40
// wide become 50 and 40, an empty range for a loop that runs from left up to right.
void ClientPicture::Clip(RECT &rect) const {
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, width_);
    rect.bottom = std::min<LONG>(rect.bottom, height_);
}

int ClientPicture::CountNonBlack(RECT rect, int tol) const {
    return Count(rect, [tol](const Colour &c) { return !IsBlack(c, tol); });
}

int ClientPicture::CountDominant(RECT rect, char ch) const {
    return Count(rect, [ch](const Colour &c) { return Dominant(c, ch); });
}

// Left and top round down, right and bottom round up, so a thin strip of a small picture still
// covers a pixel: at width 205, 0.18 to 0.28 gives 36 to 58. For an empty picture every edge is 0.
RECT ClientPicture::Fraction(double left, double top, double right, double bottom) const {
    return RECT{static_cast<LONG>(left * width_), static_cast<LONG>(top * height_),
                static_cast<LONG>(right * width_ + 0.999), static_cast<LONG>(bottom * height_ + 0.999)};
}

// The mean of the 5 x 5 pixels around the point, which evens out single odd pixels. Points outside
// add -1 a channel: a patch entirely outside sums to -25 and gives {-1, -1, -1}, while one partly
// outside comes out slightly too dark.
Colour Patch(const ClientPicture &p, int x, int y) {
    int r = 0, g = 0, b = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const Colour c = p.At(x + dx, y + dy);
            r += c.r, g += c.g, b += c.b;
        }
    return {r / 25, g / 25, b / 25};
}

// Maps x from -4.5..4.5 onto the width, at half the height: in a view 900 wide, x = 0 falls on
// pixel 450 and one unit is 100 pixels.
Colour FrontFace(const ClientPicture &view, float x) {
    const int sx = static_cast<int>((2.0f * x / 9.0f + 1.0f) * view.Width() / 2.0f);
    return Patch(view, sx, view.Height() / 2);
}

// The left, centre and right probes are symmetric about the middle, with gaps of 0.14 of the width
// between them; top and bottom repeat this vertically. What lies in the gaps does not affect any
// probe.
RECT LeftProbe(const ClientPicture &p) { return p.Fraction(0.18, 0.42, 0.28, 0.58); }
RECT RightProbe(const ClientPicture &p) { return p.Fraction(0.72, 0.42, 0.82, 0.58); }
RECT CentreProbe(const ClientPicture &p) { return p.Fraction(0.42, 0.42, 0.58, 0.58); }
RECT TopProbe(const ClientPicture &p) { return p.Fraction(0.42, 0.18, 0.58, 0.28); }
RECT BottomProbe(const ClientPicture &p) { return p.Fraction(0.42, 0.72, 0.58, 0.82); }
// An empty picture gives 0 here, and the tests below ask for more than 0 first; without that, 0 *
// 10 >= 0 * 8 would call an empty picture lit.
int Area(const RECT &r) { return (r.right - r.left) * (r.bottom - r.top); }

// At least 80 percent, in whole numbers: an area of 320 pixels needs 256 lit, as 256 * 10 equals
// 320 * 8.
bool MostlyLit(const ClientPicture &p, const RECT &r) {
    return Area(r) > 0 && p.CountNonBlack(r) * 10 >= Area(r) * 8;
}
// Stricter than not being mostly lit: one pixel that is not black is enough to fail. A half-lit
// probe is therefore neither lit nor dark.
bool Dark(const ClientPicture &p, const RECT &r) { return Area(r) > 0 && p.CountNonBlack(r) == 0; }

// A pixel counts when its channel is at least 40 and at least 30 above both others; 80 percent of
// the probe must count. The limits are fixed here and do not follow the defaults of Dominant.
bool MostlyDominant(const ClientPicture &p, const RECT &r, char ch) {
    const int n = p.Count(r, [ch](const Colour &c) {
        const int mine = ch == 'r' ? c.r : ch == 'g' ? c.g : c.b;
        const int a = ch == 'r' ? c.g : c.r, b = ch == 'b' ? c.g : c.b;
        return mine >= 40 && mine >= a + 30 && mine >= b + 30;
    });
    return Area(r) > 0 && n * 10 >= Area(r) * 8;
}

// Walks the area of a. Where b is smaller, its missing pixels read as not black, so they count as
// different wherever a is black: compare pictures of equal size.
int LitDifference(const ClientPicture &a, const ClientPicture &b) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (IsBlack(a.At(x, y)) != IsBlack(b.At(x, y))) ++n;
    return n;
}

// The centre has to be dark as well, so one wide shape reaching over from the left does not pass.
// The top and bottom probes are not looked at.
bool LeftOnly(const ClientPicture &p) {
    return MostlyLit(p, LeftProbe(p)) && Dark(p, CentreProbe(p)) && Dark(p, RightProbe(p));
}
bool RightOnly(const ClientPicture &p) {
    return MostlyLit(p, RightProbe(p)) && Dark(p, CentreProbe(p)) && Dark(p, LeftProbe(p));
}

// ---- windows and message boxes ------------------------------------------------------------------------
namespace {
struct SaveDialogQuery {
    DWORD pid;
    HWND found;
};

// Message boxes share the class "#32770", so the class alone would not tell them from the save
// dialog; one of two child control ids is required too.
BOOL CALLBACK MatchSaveDialog(HWND hwnd, LPARAM param) {
    auto *q = reinterpret_cast<SaveDialogQuery *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    if (owner == q->pid && IsWindowVisible(hwnd) && lstrcmpA(cls, "#32770") == 0 &&
        (GetDlgItem(hwnd, 0x47c) || GetDlgItem(hwnd, 0x480))) {
        q->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindSaveDialog(DWORD pid) {
    SaveDialogQuery q{pid, nullptr};
    EnumWindows(MatchSaveDialog, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

HWND FindTopWindow(const std::string &caption, DWORD pid) { return FindVisible(caption, "", pid); }

// The predicate stores each search's result, so after a time-out found still holds the null of the
// last try.
HWND WaitForTopWindow(const std::string &caption, DWORD pid, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindTopWindow(caption, pid)) != nullptr; }, timeoutMs);
    return found;
}

// Asking for the dialog class as well keeps out another window of the process that carries the
// same caption.
HWND WaitForMessageBox(const std::string &caption, DWORD pid, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindVisible(caption, kDialogClass, pid)) != nullptr; }, timeoutMs);
    return found;
}

// Posts the command a click on the button would send, so it works even when the box is covered.
// Posting returns at once, and the wait then sees the box close; a box that is merely hidden
// counts as answered too.
bool AnswerMessageBox(HWND box, int buttonId, DWORD timeoutMs) {
    if (!IsWindow(box)) return false;
    HWND button = GetDlgItem(box, buttonId);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); }, timeoutMs);
}

// The input may run several times, even when an earlier one only took effect late, so it has to be
// harmless when repeated. Each attempt gets the full waitMs: 3 attempts of 2000 ms can take 6
// seconds. Resends are printed, so a slow machine shows in the log although the test passes.
bool SendUntilShown(const char *what, const std::function<void()> &input, const std::function<bool()> &shows,
                    int attempts, DWORD waitMs) {
    for (int i = 0; i < attempts; ++i) {
        if (i > 0)
            std::printf("[ resend   ] %s: sent again (attempt %d of %d), its effect did not show within %lu ms\n",
                        what, i + 1, attempts, static_cast<unsigned long>(waitMs));
        std::fflush(stdout);
        input();
        if (WaitUntil(shows, waitMs)) return true;
    }
    return false;
}

// Takes a new picture at every poll; pred never gets an empty one. The last picture is handed out
// after a time-out too, so the caller can report what was there instead.
bool WaitForPicture(HWND window, const std::function<bool(const ClientPicture &)> &pred, DWORD timeoutMs,
                    ClientPicture *last) {
    ClientPicture picture;
    const bool ok = WaitUntil(
        [&] {
            picture = ClientPicture::Grab(window);
            return !picture.Empty() && pred(picture);
        },
        timeoutMs);
    if (last) *last = std::move(picture);
    return ok;
}

// A time-out is recorded as a test failure but does not end the test; the returned picture may
// then be empty, and its centre colour shows as -1,-1,-1.
ClientPicture ExpectPicture(HWND window, const std::function<bool(const ClientPicture &)> &pred, const char *what,
                            DWORD timeoutMs) {
    ClientPicture last;
    const bool shown = WaitForPicture(window, pred, timeoutMs, &last);
    const Colour centre = last.At(last.Width() / 2, last.Height() / 2);
    EXPECT_TRUE(shown) << what << "; client " << last.Width() << "x" << last.Height() << ", centre colour "
                       << centre.r << "," << centre.g << "," << centre.b << "; " << WhoHasTheInput(window);
    return last;
}

// Tells apart the usual reasons for a wrong picture or lost input: if the window at the centre is
// not the window itself or a child of it, something covers it; if the foreground is another
// window, the keys went there.
std::string WhoHasTheInput(HWND window) {
    const auto name = [](HWND w) {
        if (!w) return std::string("none");
        char caption[128] = "", cls[64] = "";
        GetWindowTextA(w, caption, sizeof caption);
        GetClassNameA(w, cls, sizeof cls);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        return "\"" + std::string(caption) + "\" (" + cls + ", process " + std::to_string(pid) + ")";
    };
    RECT client{};
    GetClientRect(window, &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &centre);
    return "window at the client's centre: " + name(WindowFromPoint(centre)) +
           ", foreground: " + name(GetForegroundWindow()) + ", the window: " + name(window);
}

// ---- input --------------------------------------------------------------------------------------------
void BringToFront(HWND window) {
    SetForegroundWindow(window);
    // Keys go to the active window of the foreground thread: wait until the window's own thread has taken
    // the activation too, not only until the system calls it the foreground window.
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // After 2 seconds it goes on regardless and does not tell the caller.
    WaitUntil(
        [window, thread] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return GetForegroundWindow() == window && GetGUIThreadInfo(thread, &info) && info.hwndActive == window;
        },
        2000);
}

void MoveMouse(HWND window, int x, int y) { SendMouse(0, ToScreen(window, x, y)); }

static DWORD ButtonFlag(Button button, bool up) {
    switch (button) {
    case Button::Left: return up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    case Button::Right: return up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
    case Button::Middle: return up ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_MIDDLEDOWN;
    }
    return 0;
}

void MouseDown(HWND window, Button button, int x, int y) { SendMouse(ButtonFlag(button, false), ToScreen(window, x, y)); }

void MouseUp(HWND window, Button button, int x, int y) { SendMouse(ButtonFlag(button, true), ToScreen(window, x, y)); }

// The pointer arrives with an event of its own, so the window sees it move there before the button
// goes down.
void Click(HWND window, Button button, int x, int y) {
    MoveMouse(window, x, y);
    MouseDown(window, button, x, y);
    MouseUp(window, button, x, y);
}

// The wheel event has no position of its own, so the pointer is moved first. A negative delta
// survives the cast as its two's complement, which the receiver reads as signed again.
void Wheel(HWND window, int x, int y, int delta) {
    MoveMouse(window, x, y);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.mouseData = static_cast<DWORD>(delta);
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    SendInput(1, &input, sizeof input);
    Sleep(kInputPauseMs);
}

namespace {
// The modifiers last pressed through the X server, which must be released there too.
bool g_modifiersInX = false;

// Runs xdotool with the keys and waits for it: on press only where the X server's keyboard focus is the
// foreground window's. True when the keys went to the X server.
bool KeysThroughX(const std::string &keys, bool press) {
    // The foreground window's X id is compared with the X server's focus because xdotool sends
    // keys to whichever X window has it.
    HWND foreground = GetForegroundWindow();
    const unsigned long xWindow = foreground ? XWindowOf(GetAncestor(foreground, GA_ROOT)) : 0;
    if (press && !xWindow) return false;
    // $1 is the X window, $2 the keys, $3 the answer file that RunUnixShell appends. $2 stands
    // unquoted so that "ctrl shift" becomes two arguments. On release the focus is not asked,
    // since keys held down must come up wherever it is now. The answer is written under another
    // name and renamed, so it is never read half-written.
    const char *script = press ? "if [ \"$(xdotool getwindowfocus 2>/dev/null)\" = \"$1\" ] && xdotool keydown $2; "
                                 "then r=x; else r=no; fi; echo $r >\"$3.tmp\"; mv \"$3.tmp\" \"$3\""
                               : "xdotool keyup $2; echo x >\"$3.tmp\"; mv \"$3.tmp\" \"$3\"";
    std::string text;
    // The answer ends in a newline, so it is tested for beginning with x and not for being equal
    // to it.
    return RunUnixShell(script, {std::to_string(xWindow), keys}, 10000, text) && text.rfind("x", 0) == 0;
}
}  // namespace

// Presses or releases the modifiers and returns whether all of them now show the wanted state. The
// X server is tried first, with SendInput as the fallback; calls must come in pairs, since the
// release depends on how the press was made.
bool HoldModifiers(const std::vector<WORD> &modifiers, bool held) {
    if (modifiers.empty()) return true;
    std::string keys;
    // Builds xdotool's list: {VK_CONTROL, VK_SHIFT} gives "ctrl shift". Anything other than those
    // two is taken as Alt.
    for (WORD m : modifiers)
        keys += std::string(keys.empty() ? "" : " ") + (m == VK_SHIFT ? "shift" : m == VK_CONTROL ? "ctrl" : "alt");
    // The top bit of GetAsyncKeyState is set while a key is down; one modifier in the wrong state
    // is enough for false.
    const auto taken = [&] {
        for (WORD m : modifiers)
            if (((GetAsyncKeyState(m) & 0x8000) != 0) != held) return false;
        return true;
    };
    if (!held) {
        // The key they went with may have closed the window that had the X server's focus: what Wine did not
        // take from the X server is released through SendInput.
        if (g_modifiersInX) KeysThroughX(keys, false);
        g_modifiersInX = false;
        WaitUntil(taken, 300);
        for (WORD m : modifiers)
            if (GetAsyncKeyState(m) & 0x8000) SendKey(m, true);
        return taken();
    }
    // Where the X server's focus is not on Wine's window (managed windows with no window manager), Wine sees
    // no key of the X server, and no focus change either: SendInput's keys stay.
    g_modifiersInX = KeysThroughX(keys, true);
    if (!g_modifiersInX) {
        for (WORD m : modifiers) SendKey(m, false);
        return taken();
    }
    if (WaitUntil(taken, 5000)) return true;
    std::printf("[ resend ] modifiers %s pressed through SendInput: the X server's keys did not reach Wine in 5 s\n",
                keys.c_str());
    std::fflush(stdout);
    // g_modifiersInX stays true here, so the later release lifts the keys in the X server as well
    // as through SendInput; otherwise they could stay down there.
    for (WORD m : modifiers) SendKey(m, false);
    return taken();
}

// The modifiers go down before the button and come up after it, so the whole drag is seen with
// them held. With x0 = 10, x1 = 20 and 4 steps the pointer passes 12, 15, 17 and 20: the last step
// always lands on the end point.
void Drag(HWND window, Button button, int x0, int y0, int x1, int y1, int steps, const std::vector<WORD> &modifiers) {
    // Keeps the division by steps below from being by zero.
    steps = std::max(1, steps);
    MoveMouse(window, x0, y0);
    HoldModifiers(modifiers, true);
    MouseDown(window, button, x0, y0);
    for (int i = 1; i <= steps; ++i) MoveMouse(window, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    MouseUp(window, button, x1, y1);
    HoldModifiers(modifiers, false);
}

// Goes to whatever has the keyboard at the moment, without changing the foreground window;
// PressKey brings the window forward first.
void PressKeyHere(WORD vk, const std::vector<WORD> &modifiers) {
    HoldModifiers(modifiers, true);
    SendKey(vk, false);
    SendKey(vk, true);
    HoldModifiers(modifiers, false);
}

void PressKey(HWND window, WORD vk, const std::vector<WORD> &modifiers) {
    BringToFront(window);
    PressKeyHere(vk, modifiers);
}

void TypeCharHere(char c) {
    // The low byte is the key, the next the modifiers it needs: on a US layout 'A' gives 0x141,
    // Shift with key 0x41. A character the layout cannot type gives -1 and is left out; this is
    // tested first, because -1 has every modifier bit set.
    const SHORT scan = VkKeyScanA(c);
    if (scan == -1) return;
    std::vector<WORD> modifiers;
    if (scan & 0x100) modifiers.push_back(VK_SHIFT);
    if (scan & 0x200) modifiers.push_back(VK_CONTROL);
    if (scan & 0x400) modifiers.push_back(VK_MENU);
    // A typed text's Shift goes with its character through SendInput: a lost one shows as a wrong character.
    for (WORD m : modifiers) SendKey(m, false);
    SendKey(static_cast<WORD>(scan & 0xFF), false);
    SendKey(static_cast<WORD>(scan & 0xFF), true);
    // Released in the reverse order of pressing, as fingers leave a key combination.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) SendKey(*it, true);
}

void TypeChar(HWND window, char c) {
    BringToFront(window);
    TypeCharHere(c);
}

// Posted and not sent, so the test does not wait while the host handles the close, for instance
// behind a question it asks first.
void PostClose(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

// ---- the host process ---------------------------------------------------------------------------------
HostProcess::~HostProcess() {
    // A host started through Unix whose view never showed: its windows still tell which process it is.
    if (started_ && !process_ && !Finished()) {
        HWND any = FindTopWindow(kViewCaption);
        // A host that failed early may show only a message box and never a view.
        if (!any) any = FindVisible(kCubrixMessageCaption, kDialogClass, 0);
        if (any) {
            GetWindowThreadProcessId(any, &pid_);
            process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid_);
        }
    }
    // The host must end before the readers are joined, because they go on until it has ended or
    // every writer of the pipe is gone.
    if (Running()) Kill();
    // The shell writes the exit code only after the host is gone. Deleting the files before that
    // would let the code file appear again afterwards.
    if (!rcFile_.empty()) WaitUntil([this] { return Finished(); }, 10000);
    StopCollecting();
    // Only after the join, as Collect waits on this handle.
    if (process_) CloseHandle(process_);
    for (const auto *f : {&outFile_, &errFile_, &rcFile_})
        if (!f->empty()) DeleteFileA(f->c_str());
}

// The program's name comes first because a program takes the first word of its command line as
// argv[0]. The host gets this process's environment with env applied, and its own folder as the
// working folder.
bool HostProcess::Start(const std::vector<std::string> &args, const std::map<std::string, std::string> &env,
                        const std::string &program) {
    std::string commandLine = Quote(program);
    for (const auto &a : args) commandLine += " " + Quote(a);
    const std::vector<char> environment = EnvironmentBlock(env);
    return Launch(program, commandLine, &environment, FolderOf(program));
}

bool HostProcess::StartOnDisplay(const std::string &display, const std::vector<std::string> &args,
                                 const std::string &program) {
    // A Unix program started from Wine gets neither a Windows process nor our pipes: the shell puts the
    // host's output and exit code into files, which stand in for them.
    static int serial = 0;
    // The process id keeps test programs running side by side apart, the serial number several
    // hosts within one.
    const std::string base = TestProgramFolder() + "host_" + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(++serial);
    outFile_ = base + ".out";
    errFile_ = base + ".err";
    rcFile_ = base + ".rc";
    // A code file left from an earlier run would make Finished true at once.
    for (const auto *f : {&outFile_, &errFile_, &rcFile_}) DeleteFileA(f->c_str());
    // The first four arguments are taken off, so "$@" is the program and its arguments, each kept
    // whole. The code file gets its name by a rename, so once it exists it is complete.
    const std::string script =
        "d=\"$1\"; o=\"$2\"; e=\"$3\"; r=\"$4\"; shift 4; DISPLAY=\"$d\" wine \"$@\" >\"$o\" 2>\"$e\"; "
        "echo $? >\"$r.tmp\" && mv \"$r.tmp\" \"$r\"";
    // The word sh after the script becomes $0; the display is then $1.
    std::string commandLine = "/bin/sh -c " + Quote(script) + " sh " + Quote(display);
    for (const auto *f : {&outFile_, &errFile_, &rcFile_}) commandLine += " " + Quote(UnixPath(*f));
    commandLine += " " + Quote(program);
    for (const auto &a : args) commandLine += " " + Quote(a);
    return Launch("Z:\\bin\\sh", commandLine, nullptr, FolderOf(program));
}

bool HostProcess::Launch(const std::string &application, const std::string &commandLine,
                         const std::vector<char> *env, const std::string &folder) {
    // One object runs one host: its pipes, threads and files belong to that run. started_ is set
    // only on success, so a failed start may be tried again.
    if (started_) return false;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) return false;
    if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return false;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    // Standard input reads as ended at once, so a host that asks for input does not hang.
    HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr);

    // CreateProcess takes the command line as a writable buffer, so it gets a copy.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    std::vector<char> environment = env ? *env : std::vector<char>();
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    PROCESS_INFORMATION pi = {};
    BOOL ok = FALSE;
    DWORD launchError = 0;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ok = CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                            env ? environment.data() : nullptr, folder.empty() ? nullptr : folder.c_str(), &si, &pi);
        launchError = ok ? 0 : GetLastError();
        // Wine quirk: ERROR_INTERNAL_ERROR is the new process ending in Wine's own start-up, before any of
        // its code ran, with no exit code (seen twice on busy cores, 64-bit, right after a host ended).
        if (ok || launchError != ERROR_INTERNAL_ERROR || attempt == 3) break;
        std::printf("[ retry ] CreateProcess of %s failed with error %lu in Wine's start of the process (attempt %d "
                    "of 3): started again\n",
                    application.c_str(), static_cast<unsigned long>(launchError), attempt);
        std::fflush(stdout);
        Sleep(500);
    }
    // Our copies of the write ends must go, or the pipes would keep a writer for ever and Collect
    // would never see that every writer is gone.
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!ok) {
        // The code says which of the process's parts could not be made.
        std::printf("[ no start ] CreateProcess of %s failed with error %lu\n", application.c_str(),
                    static_cast<unsigned long>(launchError));
        CloseHandle(outRead);
        CloseHandle(errRead);
        return false;
    }
    started_ = true;
    // For a Unix program Wine fills in no real process or thread: nothing there to keep or close.
    if (rcFile_.empty()) {
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
    }
    // Started only after process_ is set above, since Collect uses it. Emptying the pipes all the
    // time also keeps the host from blocking on a full one.
    outReader_ = std::thread([this, outRead] { Collect(outRead, &out_, &outDone_); });
    errReader_ = std::thread([this, errRead] { Collect(errRead, &err_, &errDone_); });
    return true;
}

void HostProcess::Collect(HANDLE pipe, std::string *into, std::atomic<bool> *done) {
    // Read while there is something to read, never waiting for the pipe's end: a process Wine starts from the
    // host (a new session's own programs take its standard handles) can hold the other end long after the
    // host has ended. Once the host has ended, all it wrote is in the pipe.
    char buffer[512];
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) break;  // every writer is gone
        if (available == 0) {
            const bool ended = process_ && WaitForSingleObject(process_, 0) != WAIT_TIMEOUT;
            // Looks once more after seeing the end: the host may have written between the first
            // look and its end, and only a pipe found empty after that is final.
            if (ended && PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available == 0) break;
            if (available == 0) Sleep(5);
            continue;
        }
        // Asks for no more than is there, so the read does not block: 1300 waiting bytes are taken
        // as 512, 512 and 276.
        DWORD n = 0;
        if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &n, nullptr) || n == 0)
            break;
        // Held for the append alone, so Output and Errors can copy the text while the host is
        // running.
        std::lock_guard<std::mutex> lock(mutex_);
        into->append(buffer, n);
    }
    CloseHandle(pipe);
    *done = true;
}

// Can be called repeatedly: WaitForExit and the destructor both do, and a thread already joined is
// no longer joinable.
void HostProcess::StopCollecting() {
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
}

// Started through Unix, the code file's existence is the end. Otherwise the process must have
// ended and both readers must be done, so that a finished host's output is complete.
bool HostProcess::Finished() const {
    if (!rcFile_.empty()) return GetFileAttributesA(rcFile_.c_str()) != INVALID_FILE_ATTRIBUTES;
    return process_ && WaitForSingleObject(process_, 0) != WAIT_TIMEOUT && OutputClosed();
}

bool HostProcess::Running() const { return started_ && !Finished(); }

HWND HostProcess::WaitForView(DWORD timeoutMs) {
    HWND view = WaitForTopWindow(kViewCaption, pid_, timeoutMs);
    if (view && !process_) {
        // Started through Unix: the view tells which Windows process the host is.
        GetWindowThreadProcessId(view, &pid_);
        process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid_);
    }
    return view;
}

// On a time-out exitCode is left untouched, so callers give it a starting value that cannot pass
// for success. Through the shell the code is text such as "3" and holds only the low 8 bits of the
// host's own.
bool HostProcess::WaitForExit(DWORD timeoutMs, DWORD *exitCode) {
    if (!started_ || !WaitUntil([this] { return Finished(); }, timeoutMs)) return false;
    StopCollecting();
    DWORD code = 0;
    if (!rcFile_.empty()) {
        std::string rc;
        ReadWholeFile(rcFile_, rc);
        code = static_cast<DWORD>(std::atoi(rc.c_str()));
    } else {
        GetExitCodeProcess(process_, &code);
    }
    if (exitCode) *exitCode = code;
    return true;
}

// TerminateProcess returns before the process is gone, hence the wait. Without a process handle,
// as for a Unix start not yet matched to its window, nothing is done.
void HostProcess::Kill() {
    if (!process_) return;
    TerminateProcess(process_, 255);
    WaitForSingleObject(process_, 10000);
}

// May be called while the host runs and then gives what has arrived so far.
std::string HostProcess::Output() const {
    std::string text;
    if (!outFile_.empty()) return ReadWholeFile(outFile_, text) ? text : std::string();
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string HostProcess::Errors() const {
    std::string text;
    if (!errFile_.empty()) return ReadWholeFile(errFile_, text) ? text : std::string();
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

// Reads the number after each prefix, in order: sizeof counts the closing zero, so 1 is taken off
// to skip the prefix's 14 characters. Two lines ending in 1 and 2 give {1, 2}.
std::vector<int> HostProcess::ModalResults() const {
    static const char kPrefix[] = "modal result: ";
    const std::string out = Output();
    std::vector<int> results;
    for (size_t at = out.find(kPrefix); at != std::string::npos; at = out.find(kPrefix, at + 1))
        results.push_back(std::atoi(out.c_str() + at + sizeof kPrefix - 1));
    return results;
}

// At least count, as more results may arrive between two polls.
bool HostProcess::WaitForModalResults(size_t count, DWORD timeoutMs) const {
    return WaitUntil([&] { return ModalResults().size() >= count; }, timeoutMs);
}

// ---- files --------------------------------------------------------------------------------------------
HWND StartWithView(HostProcess &host, const std::vector<std::string> &args) {
    // Both failures are recorded here, so a caller only has to stop on null; MiddleThenClose
    // accepts a null view.
    if (!host.Start(args)) {
        ADD_FAILURE() << "the host did not start: " << HostPath();
        return nullptr;
    }
    HWND view = host.WaitForView();
    if (!view) {
        ADD_FAILURE() << "no view: " << host.Errors();
        return nullptr;
    }
    BringToFront(view);
    return view;
}

std::string TwoBarScene(bool farFirst) {
    const std::string nearRow = "-1,-1,-1,1,1,0,0\n", farRow = "-1,-1,2,1,1,3,1000\n";
    return farFirst ? farRow + nearRow : nearRow + farRow;
}

// Waits for a centre that is neither black nor grey, so a blank or plain background does not pass
// as a bar. The code starts at 99, so a host that does not exit in time fails the check for 0 too.
Colour MiddleThenClose(HostProcess &host, HWND view) {
    if (!view) return {-1, -1, -1};
    const ClientPicture p = ExpectPicture(
        view,
        [](const ClientPicture &p) {
            const Colour c = p.At(p.Width() / 2, p.Height() / 2);
            return !IsBlack(c) && (c.r != c.g || c.g != c.b);
        },
        "the bars in the middle");
    const Colour middle = p.At(p.Width() / 2, p.Height() / 2);
    PostClose(view);
    DWORD code = 99;
    EXPECT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code)) << host.Output();
    EXPECT_EQ(code, 0u) << host.Errors();
    return middle;
}

std::string WriteScene(const std::string &folder, const std::string &csv) {
    // The name is appended as it stands, so folder must end in a separator.
    const std::string path = folder + "bars.csv";
    EXPECT_TRUE(WriteTextFile(path, csv)) << path;
    return path;
}

bool WriteTextFile(const std::string &path, const std::string &text) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    // A write cut short, as on a full disk, counts as a failure.
    return ok && written == text.size();
}

// Removes the target first, so nothing of an older copy remains. The skip list is not passed down:
// {"logs"} leaves out Logs at the top but not sub\logs. The copy comes before "&& ok", so one
// failure does not keep the rest from being copied. Only the last folder of the target is created,
// so its parent must exist.
bool CopyFolder(const std::string &from, const std::string &to, const std::vector<std::string> &skip) {
    const std::string source = WithBackslash(from), target = WithBackslash(to);
    RemoveFolder(target);
    if (!CreateDirectoryA(target.c_str(), nullptr)) return false;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((source + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return true;
    bool ok = true;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        const bool skipped = std::any_of(skip.begin(), skip.end(),
                                         [&](const std::string &s) { return Upper(s) == Upper(name); });
        if (skipped) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyFolder(source + name, target + name) && ok;
        else
            ok = CopyFileA((source + name).c_str(), (target + name).c_str(), FALSE) && ok;
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return ok;
}

namespace {
// Wide, so that files named in any language go too.
void RemoveFolderW(const std::wstring &folder) {
    const std::wstring dir = folder.empty() || folder.back() == L'\\' ? folder : folder + L"\\";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolderW(dir + name);
            else {
                // A read-only file cannot be deleted until that attribute is cleared.
                SetFileAttributesW((dir + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW((dir + name).c_str());
            }
        } while (FindNextFileW(find, &data));
        // Closed before the folder is removed, as an open search keeps the folder in use.
        FindClose(find);
    }
    // Works only on an empty folder, which is why files and subfolders go first.
    RemoveDirectoryW(dir.c_str());
}
}  // namespace

void RemoveFolder(const std::string &folder) {
    const int n = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, &wide[0], n);
    // The count n includes the closing zero: 4 characters give 5. Left in, that zero would end
    // every path built from the folder before the name added to it.
    wide.resize(wcslen(wide.c_str()));
    RemoveFolderW(wide);
}

// True means only that the shell was started, not that the script worked. The arguments reach the
// script as $1, $2 and so on, so paths with spaces need no quoting inside it.
bool StartUnixShell(const std::string &script, const std::vector<std::string> &args) {
    std::string commandLine = "/bin/sh -c " + Quote(script) + " sh";
    for (const std::string &arg : args) commandLine += " " + Quote(arg);
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA("Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

bool RunUnixShell(const std::string &script, std::vector<std::string> args, DWORD timeoutMs, std::string &answer) {
    static int serial = 0;
    const std::string file = TestProgramFolder() + "shell_answer_" + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(++serial) + ".txt";
    // An old file of this name would be taken for the answer.
    DeleteFileA(file.c_str());
    // The answer file comes after the caller's own arguments, so with two of them the script finds
    // it as $3, with three as $4. The script has to write elsewhere and rename to this name when
    // done.
    args.push_back(UnixPath(file));
    answer.clear();
    if (!StartUnixShell(script, args)) return false;
    // The shell's own process ends at once under Wine: the renamed file is what says it is done.
    const bool answered = WaitUntil([&] { return ReadWholeFile(file, answer); }, timeoutMs);
    DeleteFileA(file.c_str());
    return answered;
}

// Wine's X11 driver keeps the X window's id in this property; a window without it gives 0, which
// KeysThroughX takes as having no X window.
unsigned long XWindowOf(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetPropA(window, "__wine_x11_whole_window")));
}

// ---- diagnosis ----------------------------------------------------------------------------------------
std::string ThreadBacktraces(DWORD pid, const std::string &program) {
    // Wine's debugger runs as a Unix command line: the test prefix turns it off for crashes, and only the
    // sections of process pid are kept from what "bt all" prints for every process.
    char hexPid[16];
    // Process 300 becomes "0000012c". The debugger attaches by all eight digits, while awk looks
    // for the last four, "012c", in the heading of each thread's section and keeps the lines up to
    // the next heading.
    wsprintfA(hexPid, "%08x", static_cast<unsigned>(pid));
    const std::string script =
        "printf 'attach 0x%s\\nbt all\\ndetach\\nquit\\n' \"$1\" | WINEDLLOVERRIDES='mscoree,mshtml=' "
        "timeout 120 wine winedbg 2>&1 | awk -v p=\"in process $2\" "
        "'/^Backtracing for thread/ { keep = index($0, p) > 0 } keep' >\"$4.tmp\"; "
        // The Unix side of the same threads (the X library, the GL driver), where gdb is at hand.
        "if [ -n \"$3\" ] && command -v gdb >/dev/null; then for u in $(pgrep -f \"$3\"); do "
        "case $(cat /proc/$u/comm 2>/dev/null) in sh|timeout|gdb|awk|pgrep) continue;; esac; "
        "echo \"---- Unix process $u ----\"; timeout 60 gdb -p $u -batch -ex 'thread apply all bt 30' 2>&1 | "
        "grep -E '^(Thread|#)'; done >>\"$4.tmp\"; fi; mv \"$4.tmp\" \"$4\"";
    std::string text;
    if (!RunUnixShell(script, {hexPid, std::string(hexPid).substr(4), program.empty() ? std::string() : UnixPath(program)},
                      150000, text))
        return "(the debugger gave no answer)";
    // Empty text means the script ran to its end but kept nothing, unlike the case above, where no
    // answer came in time.
    return text.empty() ? "(no thread of process " + std::string(hexPid) + " was listed)" : text;
}

}  // namespace harness
