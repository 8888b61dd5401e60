// Storms in the real host: many resizes, minimise/restore cycles, export calls with alternating matrices
// and closes while frames run. After each storm the view answers and shows the right picture, and what the
// host process holds does not grow with the number of cycles.
//
// Counting from outside the host, in ways that work under Wine, where GetGuiResources,
// GetProcessHandleCount and PROCESS_MEMORY_COUNTERS_EX::PrivateUsage all return 0:
// - kernel handles: the system handle list (NtQuerySystemInformation, SystemHandleInformation), entries
//   of the host's process id;
// - windows: the host's top-level windows and their children, enumerated;
// - threads: a toolhelp snapshot of the host's threads;
// - committed memory: the host's address space walked with VirtualQueryEx, MEM_COMMIT regions summed;
// - GDI objects: GetGuiResources where it answers (Windows); Wine has no way to count them from outside,
//   so there they are not counted.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/harness/live_view.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"

namespace {

using namespace harness;

// ---- what a process holds ----------------------------------------------------------------------------
struct Holdings {
    long handles = -1, windows = 0, threads = 0, gdi = -1;
    double committedMb = 0;
};

typedef LONG(WINAPI *NtQuerySystemInformationProc)(ULONG, void *, ULONG, ULONG *);
struct HandleEntry {  // SYSTEM_HANDLE_TABLE_ENTRY_INFO
    ULONG pid;
    UCHAR type, flags;
    USHORT value;
    void *object;
    ULONG access;
};

long KernelHandles(DWORD pid) {
    auto query = reinterpret_cast<NtQuerySystemInformationProc>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::vector<BYTE> buffer(1 << 20);
    for (int attempt = 0; attempt < 8; ++attempt) {
        ULONG needed = 0;
        const LONG status = query(16 /* SystemHandleInformation */, buffer.data(), static_cast<ULONG>(buffer.size()),
                                  &needed);
        if (status == static_cast<LONG>(0xC0000004)) {  // STATUS_INFO_LENGTH_MISMATCH
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0) return -1;
        const ULONG count = *reinterpret_cast<ULONG *>(buffer.data());
        const auto *entries = reinterpret_cast<const HandleEntry *>(buffer.data() + sizeof(ULONG_PTR));
        long mine = 0;
        for (ULONG i = 0; i < count; ++i)
            if (entries[i].pid == pid) ++mine;
        return mine;
    }
    return -1;
}

struct WindowCount {
    DWORD pid;
    long count;
};
BOOL CALLBACK CountChild(HWND, LPARAM param) {
    ++reinterpret_cast<WindowCount *>(param)->count;
    return TRUE;
}
BOOL CALLBACK CountTop(HWND hwnd, LPARAM param) {
    auto *c = reinterpret_cast<WindowCount *>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == c->pid) {
        ++c->count;
        EnumChildWindows(hwnd, CountChild, param);
    }
    return TRUE;
}

Holdings Measure(DWORD pid) {
    Holdings h;
    h.handles = KernelHandles(pid);
    WindowCount windows{pid, 0};
    EnumWindows(CountTop, reinterpret_cast<LPARAM>(&windows));
    h.windows = windows.count;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 te = {sizeof te};
        for (BOOL ok = Thread32First(snapshot, &te); ok; ok = Thread32Next(snapshot, &te))
            if (te.th32OwnerProcessID == pid) ++h.threads;
        CloseHandle(snapshot);
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (process) {
        MEMORY_BASIC_INFORMATION info;
        SIZE_T committed = 0;
        for (BYTE *at = nullptr; VirtualQueryEx(process, at, &info, sizeof info) == sizeof info;
             at = static_cast<BYTE *>(info.BaseAddress) + info.RegionSize) {
            if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) committed += info.RegionSize;
            if (static_cast<BYTE *>(info.BaseAddress) + info.RegionSize < at) break;
        }
        h.committedMb = committed / 1048576.0;
        const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
        h.gdi = gdi ? static_cast<long>(gdi) : -1;
        CloseHandle(process);
    }
    return h;
}

void Print(const char *storm, const char *when, int cycles, const Holdings &h) {
    std::printf("%s after %d cycles (%s): %ld kernel handles, %ld windows, %ld threads, %.1f MB committed, "
                "GDI objects %s\n",
                storm, cycles, when, h.handles, h.windows, h.threads, h.committedMb,
                h.gdi < 0 ? "not countable here" : std::to_string(h.gdi).c_str());
}

// Between the middle and the end of a storm nothing may grow beyond a small fixed bound: a leak per cycle
// would add at least one handle, window or thread each time, or a device's memory every few.
void ExpectNoGrowth(const char *storm, int half, int all, const Holdings &middle, const Holdings &end) {
    Print(storm, "middle", half, middle);
    Print(storm, "end", all, end);
    if (middle.handles >= 0 && end.handles >= 0) {
        EXPECT_LE(end.handles - middle.handles, 8) << storm;
    }
    EXPECT_LE(end.windows - middle.windows, 0) << storm;
    EXPECT_LE(end.threads - middle.threads, 1) << storm;
    EXPECT_LE(end.committedMb - middle.committedMb, 8.0) << storm;
    if (middle.gdi >= 0 && end.gdi >= 0) {
        EXPECT_LE(end.gdi - middle.gdi, 8) << storm;
    }
}

// The view's thread handles a message within the bound: it is not stuck in a frame or a wait.
bool Answers(HWND view) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(view, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

class StormE2E : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder() + "storm_e2e\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        stored_.Remove();
    }
    std::string Scene(const char *name, const char *csv) {
        const std::string path = folder_ + name;
        EXPECT_TRUE(WriteTextFile(path, csv));
        return path;
    }
    HWND Start(const std::vector<std::string> &args) {
        EXPECT_TRUE(host_.Start(args));
        HWND view = host_.WaitForView();
        EXPECT_NE(view, nullptr) << host_.Errors();
        if (view) BringToFront(view);
        return view;
    }
    bool Shows(HWND view, const std::function<bool(const ClientPicture &)> &pred, const char *what) {
        ClientPicture last;
        const bool ok = WaitForPicture(view, pred, kDefaultTimeoutMs, &last);
        EXPECT_TRUE(ok) << what << "; client " << last.Width() << "x" << last.Height();
        return ok;
    }
    void Finish(HWND view, size_t calls) {
        PostClose(view);
        DWORD code = 99;
        ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << host_.Output();
        EXPECT_EQ(code, 0u) << host_.Errors();
        EXPECT_EQ(host_.ModalResults(), std::vector<int>(calls, 2));
        EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
    }

    std::string folder_;
    ScopedWorkingDirectory working_{RunnableFolder()};
    ScopedActivePainter stored_;
    // These tests follow the frames of the continuous drawing.
    ScopedContinuousDrawing continuous_;
    MsgBoxWatcher boxes_;
    HostProcess host_;
};

TEST_F(StormE2E, ResizesAndMinimiseRestoreCyclesLeaveNothingBehind) {
    HWND view = Start({Scene("left.csv", kLeftBarRow)});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Shows(view, LeftOnly, "before the storm"));
    RECT frame;
    GetWindowRect(view, &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;

    // Every size message re-makes surfaces and device and starts a new render thread.
    const int kResizes = 1000;
    Holdings middle;
    for (int i = 1; i <= kResizes; ++i) {
        const int grow = (i % 7) * 12;
        SetWindowPos(view, nullptr, 0, 0, w - 60 + grow, h - 40 + grow, SWP_NOMOVE | SWP_NOZORDER);
        if (i == kResizes / 2) {
            ASSERT_TRUE(Answers(view));
            middle = Measure(host_.Pid());
        }
    }
    SetWindowPos(view, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(Answers(view)) << "after " << kResizes << " resizes";
    ASSERT_TRUE(Shows(view, LeftOnly, "after the resizes"));
    ExpectNoGrowth("resizes", kResizes / 2, kResizes, middle, Measure(host_.Pid()));

    const int kCycles = 400;
    for (int i = 1; i <= kCycles; ++i) {
        ShowWindow(view, SW_MINIMIZE);
        ShowWindow(view, SW_RESTORE);
        if (i == kCycles / 2) {
            ASSERT_TRUE(Answers(view));
            middle = Measure(host_.Pid());
        }
    }
    ASSERT_TRUE(WaitUntil([view] { return IsIconic(view) == FALSE; }));
    BringToFront(view);
    ASSERT_TRUE(Answers(view)) << "after " << kCycles << " minimise/restore cycles";
    ASSERT_TRUE(Shows(view, LeftOnly, "after the minimise/restore cycles"));
    ExpectNoGrowth("minimise/restore", kCycles / 2, kCycles, middle, Measure(host_.Pid()));
    Finish(view, 1);
}

// Each call is closed as soon as its view shows, while its frames run; the calls alternate between a
// scene, a refused matrix, an empty one and another scene.
TEST_F(StormE2E, ExportCallsWithAlternatingMatricesClosedWhileFramesRun) {
    const int kRepeats = 16;
    const std::vector<std::string> round = {Scene("left.csv", kLeftBarRow), "--cols6", "--null-columns", "--empty",
                                            Scene("right.csv", kRightBarRow)};
    std::vector<std::string> args = {"--repeat", std::to_string(kRepeats)};
    args.insert(args.end(), round.begin(), round.end());
    HWND view = Start(args);
    ASSERT_NE(view, nullptr);
    const size_t calls = kRepeats * round.size();
    Holdings middle;
    for (size_t done = 0; done + 1 < calls; ++done) {
        if (done > 0) {
            ASSERT_TRUE(host_.WaitForModalResults(done)) << host_.Output();
            view = host_.WaitForView();
            ASSERT_NE(view, nullptr) << "call " << done + 1;
        }
        if (done == calls / 2) {
            ASSERT_TRUE(Answers(view));
            middle = Measure(host_.Pid());
        }
        PostClose(view);
    }
    ASSERT_TRUE(host_.WaitForModalResults(calls - 1)) << host_.Output();
    view = host_.WaitForView();
    ASSERT_NE(view, nullptr);
    BringToFront(view);
    ASSERT_TRUE(Answers(view));
    ASSERT_TRUE(Shows(view, RightOnly, "the last call's bars"));
    ExpectNoGrowth("export calls", static_cast<int>(calls / 2), static_cast<int>(calls), middle,
                   Measure(host_.Pid()));
    Finish(view, calls);
}

}  // namespace
