// Drives the real host program from a test: starts cubrix_host.exe, finds its windows, reads their pixels
// from the screen, answers message boxes, sends real input and collects what the host prints.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forms/form_descs.h"
#include "tests/harness/colour.h"
#include "tests/harness/registry_values.h"
#include "tests/harness/test_folder.h"
#include "tests/harness/window_helpers.h"

namespace harness {

constexpr const char *kViewCaption = kMainFormCaption;
constexpr DWORD kDefaultTimeoutMs = 30000;

// ---- folders ------------------------------------------------------------------------------------------
// The runnable folder, ..\runnable\ from TestProgramFolder (test_folder.h), with a trailing backslash.
std::string RunnableFolder();
// The host program in the runnable folder.
std::string HostPath();

// ---- colours ------------------------------------------------------------------------------------------
// Every channel at most tol.
bool IsBlack(const Colour &c, int tol = 16);
// The channel ch ('r', 'g' or 'b') is at least min and exceeds both others by margin.
bool Dominant(const Colour &c, char ch, int min = 96, int margin = 48);

// A copy of a window's client area as it is on the screen.
class ClientPicture {
public:
    // Reads the client area of window from the screen DC; empty (Width() 0) when it cannot be read.
    static ClientPicture Grab(HWND window);
    // The pixels of a Windows bitmap file (any depth GDI reads); empty when it cannot be read.
    static ClientPicture Load(const std::string &bitmapFile);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    Colour At(int x, int y) const;  // {-1,-1,-1} outside
    // Pixels of rect (clipped to the picture) for which pred holds.
    template <class Pred>
    int Count(RECT rect, Pred pred) const {
        int n = 0;
        Clip(rect);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (pred(At(x, y))) ++n;
        return n;
    }
    int CountNonBlack(RECT rect, int tol = 16) const;
    int CountDominant(RECT rect, char ch) const;
    // A rectangle of the picture given in fractions of its size.
    RECT Fraction(double left, double top, double right, double bottom) const;

private:
    void Clip(RECT &rect) const;
    static ClientPicture Read(HDC source, int x, int y, int w, int h);
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;  // 0x00RRGGBB, rows top first
};

// Where the test scenes' bars show in the view (camera 10 in front, field of view 2*atan(1/2)): well inside a
// bar left of the centre, right of it, at the centre, above and below it.
// The mean colour of a 5 x 5 patch about (x, y).
Colour Patch(const ClientPicture &p, int x, int y);
// The middle of the front face of a bar centred at x across (at y = 0), in the view as it opens: its
// projection puts x at 2x / 9 across the client area.
Colour FrontFace(const ClientPicture &view, float x);
RECT LeftProbe(const ClientPicture &p);
RECT RightProbe(const ClientPicture &p);
RECT CentreProbe(const ClientPicture &p);
RECT TopProbe(const ClientPicture &p);
RECT BottomProbe(const ClientPicture &p);
int Area(const RECT &r);
// At least 80 % of the region is lit / nothing of it is (an empty region is neither).
bool MostlyLit(const ClientPicture &p, const RECT &r);
bool Dark(const ClientPicture &p, const RECT &r);
// At least 80 % of the region has channel ch dominant.
bool MostlyDominant(const ClientPicture &p, const RECT &r, char ch);
// The pixels lit in one picture and not in the other (pictures of one size).
int LitDifference(const ClientPicture &a, const ClientPicture &b);
// The test scenes' bar left of the centre and the one right of it, as rows of the host's CSV file.
constexpr const char kLeftBarRow[] = "-3.5,-1,-1,-1.5,1,1,0\n";
constexpr const char kRightBarRow[] = "1.5,-1,-1,3.5,1,1,0\n";
// The view shows the left bar alone / the right bar alone: lit there, dark at the centre and on the other side.
bool LeftOnly(const ClientPicture &p);
bool RightOnly(const ClientPicture &p);

// ---- windows and message boxes (their texts: window_helpers.h) ----------------------------------------
// A visible top-level window of process pid (0: any process) with exactly this caption; null if none.
HWND FindTopWindow(const std::string &caption, DWORD pid = 0);
// Waits for such a window; null when timeoutMs passes first.
HWND WaitForTopWindow(const std::string &caption, DWORD pid = 0, DWORD timeoutMs = kDefaultTimeoutMs);
// A message box (kDialogClass) with this caption; its text is MessageBoxText (window_helpers.h).
HWND WaitForMessageBox(const std::string &caption, DWORD pid = 0, DWORD timeoutMs = kDefaultTimeoutMs);
// The system's save dialog of process pid (the dialog class with a file-name box); null if none shows.
HWND FindSaveDialog(DWORD pid);
// Presses the box's button (IDOK, IDCANCEL, ...); waits until the box is gone.
bool AnswerMessageBox(HWND box, int buttonId = IDOK, DWORD timeoutMs = 5000);
// Waits until pred() holds, checking every 20 ms; false when timeoutMs passes first.
template <class Pred>
bool WaitUntil(Pred pred, DWORD timeoutMs = kDefaultTimeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (pred()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
}
// Wine quirk: a key or click sent just after a window came to the front is sometimes dropped. Input whose
// repetition changes nothing is sent, then its visible effect awaited (waitMs); while the effect does not
// show it is sent again, at most attempts times in all. Every resend is printed with what, so a run shows it.
bool SendUntilShown(const char *what, const std::function<void()> &input, const std::function<bool()> &shows,
                    int attempts = 3, DWORD waitMs = 8000);
// Grabs window's client area until pred(picture) holds; the last picture goes to *last when given.
bool WaitForPicture(HWND window, const std::function<bool(const ClientPicture &)> &pred,
                    DWORD timeoutMs = kDefaultTimeoutMs, ClientPicture *last = nullptr);
// The same wait as a test expectation: a failed one is reported with what, the picture's size and its centre
// colour. The last picture grabbed is returned either way.
ClientPicture ExpectPicture(HWND window, const std::function<bool(const ClientPicture &)> &pred, const char *what,
                            DWORD timeoutMs = kDefaultTimeoutMs);

// Which windows input at window would reach: the one under its client's centre and the foreground one, named
// with their captions, classes and processes, for a failure to say where the input went.
std::string WhoHasTheInput(HWND window);

// ---- input (real input through SendInput, at client coordinates) --------------------------------------
enum class Button { Left, Right, Middle };
void BringToFront(HWND window);
void MoveMouse(HWND window, int x, int y);
void MouseDown(HWND window, Button button, int x, int y);
void MouseUp(HWND window, Button button, int x, int y);
void Click(HWND window, Button button, int x, int y);
// Presses (or releases) modifier keys (VK_SHIFT, VK_CONTROL, VK_MENU) for the input to come, and waits until
// Wine holds them. Wine sets the modifiers from the X server's keymap again at every focus change
// (X11DRV_KeymapNotify), and a mouse message's MK_ flags and a shortcut's Ctrl are read from that state: a
// modifier sent only through SendInput can be gone by the next press, so these go through the X server
// (xdotool) as a keyboard's do. Drag and PressKey hold theirs so.
bool HoldModifiers(const std::vector<WORD> &modifiers, bool held);
// Press at (x0, y0), move in steps to (x1, y1), release there; the modifier keys are held throughout.
void Drag(HWND window, Button button, int x0, int y0, int x1, int y1, int steps = 8,
          const std::vector<WORD> &modifiers = {});
// The pointer to (x, y), then a turn of the wheel by delta (WHEEL_DELTA a notch; positive turns it forward,
// away from the user).
void Wheel(HWND window, int x, int y, int delta);
// A virtual key pressed and released, with the given modifier keys (VK_CONTROL, VK_MENU, VK_SHIFT) held.
void PressKey(HWND window, WORD vk, const std::vector<WORD> &modifiers = {});
// A character as the keyboard types it (e.g. 'p').
void TypeChar(HWND window, char c);
// The same two without bringing a window to the front first: they go wherever the keyboard is, as a person's do.
void PressKeyHere(WORD vk, const std::vector<WORD> &modifiers = {});
void TypeCharHere(char c);
// Asks the window to close as its close box does.
void PostClose(HWND window);

// ---- the host process ---------------------------------------------------------------------------------
class HostProcess {
public:
    HostProcess() = default;
    ~HostProcess();  // ends a host still running
    HostProcess(const HostProcess &) = delete;
    HostProcess &operator=(const HostProcess &) = delete;

    // Starts the host with args (each quoted as needed); env entries replace or add variables in the
    // child's environment (e.g. DISPLAY). Output is collected as it arrives.
    bool Start(const std::vector<std::string> &args, const std::map<std::string, std::string> &env = {},
               const std::string &program = HostPath());
    // Starts the host on another X display. Wine's X11 driver takes DISPLAY from the Unix environment a
    // process starts with, which a child's environment block does not change: the host is started by a
    // Unix shell as "DISPLAY=... wine host", its output and exit code going through files. Its pid is
    // known once its view window shows (WaitForView).
    bool StartOnDisplay(const std::string &display, const std::vector<std::string> &args,
                        const std::string &program = HostPath());
    DWORD Pid() const { return pid_; }
    bool Running() const;
    // The host's view window, once it shows.
    HWND WaitForView(DWORD timeoutMs = kDefaultTimeoutMs);
    // Waits for the end; false on timeout. The exit code goes to *exitCode when given.
    bool WaitForExit(DWORD timeoutMs = kDefaultTimeoutMs, DWORD *exitCode = nullptr);
    void Kill();
    // Standard output and error so far (complete after WaitForExit).
    std::string Output() const;
    std::string Errors() const;
    // The numbers of the "modal result: N" lines printed so far.
    std::vector<int> ModalResults() const;
    // Waits until count modal results have been printed.
    bool WaitForModalResults(size_t count, DWORD timeoutMs = kDefaultTimeoutMs) const;

private:
    bool Launch(const std::string &application, const std::string &commandLine, const std::vector<char> *env,
                const std::string &folder);
    void Collect(HANDLE pipe, std::string *into, std::atomic<bool> *done);
    void StopCollecting();
    bool OutputClosed() const { return outDone_ && errDone_; }
    bool Finished() const;

    bool started_ = false;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    mutable std::mutex mutex_;
    std::string out_, err_;
    std::thread outReader_, errReader_;
    std::atomic<bool> outDone_{false}, errDone_{false};
    std::string outFile_, errFile_, rcFile_;  // for a host started through Unix
};

// ---- files --------------------------------------------------------------------------------------------
// Writes text to a file; false on failure.
bool WriteTextFile(const std::string &path, const std::string &text);

// The host started with args, its view waited for and brought to the front; nullptr (the test failed, with
// the host's errors) when it does not show.
HWND StartWithView(HostProcess &host, const std::vector<std::string> &args);
// csv written as bars.csv in folder (a failed write fails the test); its path.
std::string WriteScene(const std::string &folder, const std::string &csv);
// The two-bar fixture of the drawing orders as CSV: a near bar (z -1..0) of value 0 and a far one (z 2..3) of
// value 1000, the near one listed first or the far one.
std::string TwoBarScene(bool farFirst);
// The middle of view once the bars show a colour with a hue there (before the first frame it is grey), then
// the view closed and the host's end waited for; {-1,-1,-1} (the test failed) without a picture.
Colour MiddleThenClose(HostProcess &host, HWND view);
// Copies folder from into to (made anew), skipping the top-level entries named in skip.
bool CopyFolder(const std::string &from, const std::string &to, const std::vector<std::string> &skip = {});
// Removes a folder and everything in it.
void RemoveFolder(const std::string &folder);
// Makes a Unix FIFO (named pipe) at path, by Unix mkfifo; false when none is there after 10 s.
bool MakeFifo(const std::string &path);
// The whole of a file, read while others may still write it; false when it cannot be opened.
bool ReadWholeFile(const std::string &path, std::string &text);
// The Unix name Wine gives a Windows path (the path itself outside Wine).
std::string UnixPath(const std::string &path);

// Starts script in a Unix /bin/sh with args as $1, $2, ...; false when it cannot be started. Under Wine the
// shell's process ends at once for the caller: what the script leaves in a file says when it is done.
bool StartUnixShell(const std::string &script, const std::vector<std::string> &args = {});
// Runs the script with args and then an answer file's Unix path as its last argument, and waits up to timeoutMs
// for the script to write that file (to the path with ".tmp" added, then renamed). False when no shell
// started or no answer came.
bool RunUnixShell(const std::string &script, std::vector<std::string> args, DWORD timeoutMs, std::string &answer);
// The X window of a top-level window (Wine's X11 driver keeps it as a window property); 0 if none.
unsigned long XWindowOf(HWND window);

// ---- diagnosis ----------------------------------------------------------------------------------------
// Every thread's backtrace in process pid, from Wine's debugger: what a test prints when a process hangs.
// Given the program's path, the Unix side of its threads too, from gdb where the machine has it.
std::string ThreadBacktraces(DWORD pid, const std::string &program = std::string());

}  // namespace harness
