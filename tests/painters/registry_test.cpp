// The painter registry: in this process where no plug-in is involved, in helper processes
// (registry_probe.exe) where plug-ins are loaded, since loaded plug-ins stay for good.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/test_folder.h"
#include "runtime/folders.h"
#include "painters/painter_registry.h"

using namespace harness;

namespace {


std::string TestPlugin(const char *file) { return TestProgramFolder() + "painter_plugins\\" + file; }
std::string SamplePlugin(const char *file) { return TestProgramFolder() + "..\\runnable\\Painters\\" + file; }
std::string RunnableFile(const char *file) { return TestProgramFolder() + "..\\runnable\\" + file; }

void RemoveTree(const std::string &folder) {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            if (name == "." || name == "..") continue;
            const std::string path = folder + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + "\\");
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

// A Painters folder of the test's own, removed afterwards (files of libraries still loaded by
// a probe are gone with their process).
class ScratchFolder {
public:
    ScratchFolder() {
        static int serial = 0;
        const std::string root = TestProgramFolder() + "registry_scratch\\";
        CreateDirectoryA(root.c_str(), nullptr);
        path_ = root + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial) + "\\";
        // Process ids come again: whatever an earlier run that did not finish left here goes first.
        RemoveTree(path_);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchFolder() { RemoveTree(path_); }
    const std::string &Path() const { return path_; }
    void Copy(const std::string &from, const char *as) const {
        EXPECT_TRUE(CopyFileA(from.c_str(), (path_ + as).c_str(), FALSE)) << from;
    }
    void Write(const char *name, const char *text) const {
        HANDLE f = CreateFileA((path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(f, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
        CloseHandle(f);
    }
    // The *.dll files in the order the file system lists them, which is the order plug-ins load in.
    std::vector<std::string> DllsInSearchOrder(const std::string &subfolder = "") const {
        std::vector<std::string> files;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((path_ + subfolder + "*.dll").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return files;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
        return files;
    }

private:
    std::string path_;
};

struct ProbeResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::vector<std::string> names, pointers;
    std::vector<unsigned long> keptCounts;
    std::map<std::string, int> loaded;
    int blockOwn = -1;  // 0 when the block pointed into a library of the probe once its registry was built
};

class Probe {
public:
    // currentDirectory: the probe's own, else this program's.
    explicit Probe(const std::string &folder, const char *option = "", const char *exe = "registry_probe.exe",
                   const char *currentDirectory = nullptr) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&read_, &write, &sa, 0)) return;
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = write;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        // A backslash before the closing quote is doubled, or it would escape the quote.
        std::string command = "\"" + TestProgramFolder() + exe + "\" \"" + folder + "\\\" " + option;
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, currentDirectory, &si, &pi_))
            pi_ = PROCESS_INFORMATION{};
        CloseHandle(write);
    }
    ~Probe() {
        if (pi_.hProcess) CloseHandle(pi_.hProcess);
        if (pi_.hThread) CloseHandle(pi_.hThread);
        if (read_) CloseHandle(read_);
    }
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    ProbeResult Finish() {
        ProbeResult r;
        if (!pi_.hProcess) {
            ADD_FAILURE() << "registry_probe.exe did not start";
            return r;
        }
        // Read until the probe has ended, not until the pipe's end: a process the probe starts by the way
        // (Wine's desktop, when the probe makes the first window) keeps a copy of the pipe's handle.
        std::string out;
        char buffer[512];
        for (;;) {
            const bool ended = WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0;
            DWORD available = 0, n = 0;
            while (PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
                   ReadFile(read_, buffer, sizeof buffer, &n, nullptr) && n > 0)
                out.append(buffer, n);
            if (ended) break;
            Sleep(10);
        }
        GetExitCodeProcess(pi_.hProcess, &r.exitCode);
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "painter") {
                unsigned index;
                std::string pointer, name;
                words >> index >> pointer;
                std::getline(words >> std::ws, name);
                r.pointers.push_back(pointer);
                r.names.push_back(name);
            } else if (kind == "kept") {
                unsigned index;
                unsigned long count;
                words >> index >> count;
                r.keptCounts.push_back(count);
            } else if (kind == "block") {
                words >> r.blockOwn;
            } else if (kind == "loaded") {
                std::string file;
                int flag;
                words >> file >> flag;
                r.loaded[file] = flag;
            }
        }
        return r;
    }

private:
    HANDLE read_ = nullptr;
    PROCESS_INFORMATION pi_ = {};
};

ProbeResult RunProbe(const std::string &folder, const char *option = "") { return Probe(folder, option).Finish(); }

using Names = std::vector<std::string>;
const char *const kDefault = "Default bar painter";

// ---- in this process: no plug-in is loaded --------------------------------------------------------------

struct OwnPainters {
    IBarPainter **array = nullptr;
    uint32_t count = 0;
    OwnPainters() { GetPainters(array, count); }
    ~OwnPainters() { delete[] array; }
};

class InProcessRegistry : public ::testing::Test {
protected:
    void Build(const std::string &paintersFolder) {
        PaintersFolder = paintersFolder;
        CreatePainterRegistry(PaintersFolder);
    }
    void TearDown() override { DestroyPainterRegistry(); }
};

TEST_F(InProcessRegistry, EmptyOrMissingFolderGivesTheDefaultPainterAlone) {
    ScratchFolder empty;
    for (const std::string &folder : {empty.Path(), empty.Path() + "Painters\\"}) {
        SCOPED_TRACE(folder);
        Build(folder);
        OwnPainters painters;
        ASSERT_EQ(painters.count, 1u);
        EXPECT_STREQ(painters.array[0]->GetName(), kDefault);
        DestroyPainterRegistry();
    }
}

TEST_F(InProcessRegistry, BlockHoldsTheAddressOfRegisterPainter) {
    ScratchFolder empty;
    Build(empty.Path());
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "Cubrix painter file mapping");
    ASSERT_NE(mapping, nullptr);
    const void *view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(uintptr_t));
    ASSERT_NE(view, nullptr);
    uintptr_t address = 0;
    std::memcpy(&address, view, sizeof address);
    const CubrixRegisterPainterProc own = &RegisterPainter;
    EXPECT_EQ(address, reinterpret_cast<uintptr_t>(own));
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST_F(InProcessRegistry, RegistrationAfterTheCopyChangesTheListButNotTheCopy) {
    ScratchFolder empty;
    Build(empty.Path());
    OwnPainters copy;
    ASSERT_EQ(copy.count, 1u);
    IBarPainter *first = copy.array[0];
    IBarPainter *late = copy.array[0];  // any pointer will do: the registry calls nothing on it
    RegisterPainter(late);
    EXPECT_EQ(copy.count, 1u);
    EXPECT_EQ(copy.array[0], first);
    OwnPainters now;
    ASSERT_EQ(now.count, 2u);
    EXPECT_EQ(now.array[0], first);
    EXPECT_EQ(now.array[1], late);
    EXPECT_NE(now.array, copy.array);
}

// ---- in helper processes --------------------------------------------------------------------------------

TEST(PluginLoading, PluginsAddTheirPaintersInCallAndSearchOrder) {
    ScratchFolder folder;
    folder.Copy(SamplePlugin("scale_painters.dll"), "scale_painters.dll");
    folder.Copy(TestPlugin("named_plugin.dll"), "alpha.dll");
    Names expected = {kDefault};
    for (const std::string &file : folder.DllsInSearchOrder()) {
        if (file == "alpha.dll") expected.push_back("alpha");
        if (file == "scale_painters.dll") {
            expected.push_back("Blue-white-red scale");
            expected.push_back("Banded palette");
        }
    }
    const ProbeResult r = RunProbe(folder.Path());
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.names, expected);
}

TEST(PluginLoading, SamePointerTwiceIsListedTwice) {
    ScratchFolder folder;
    folder.Copy(TestPlugin("twice_plugin.dll"), "twice_plugin.dll");
    const ProbeResult r = RunProbe(folder.Path());
    EXPECT_EQ(r.names, (Names{kDefault, "Twice", "Twice"}));
    ASSERT_EQ(r.pointers.size(), 3u);
    EXPECT_EQ(r.pointers[1], r.pointers[2]);
}

TEST(PluginLoading, PluginThatRegistersNothingStaysLoadedAndAddsNothing) {
    ScratchFolder folder;
    folder.Copy(TestPlugin("silent_plugin.dll"), "silent_plugin.dll");
    const ProbeResult r = RunProbe(folder.Path());
    EXPECT_EQ(r.names, (Names{kDefault}));
    EXPECT_EQ(r.loaded.at("silent_plugin.dll"), 1);
}

TEST(PluginLoading, HiddenLibraryLoadsFolderAndJunkArePassedOver) {
    ScratchFolder folder;
    folder.Copy(TestPlugin("named_plugin.dll"), "hidden.dll");
    ASSERT_TRUE(SetFileAttributesA((folder.Path() + "hidden.dll").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(CreateDirectoryA((folder.Path() + "x.dll").c_str(), nullptr));
    folder.Write("junk.dll", "not a library");
    const ProbeResult r = RunProbe(folder.Path());
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.names, (Names{kDefault, "hidden"}));
    EXPECT_EQ(r.loaded.at("hidden.dll"), 1);
    EXPECT_EQ(r.loaded.at("junk.dll"), 0);
}

TEST(PluginLoading, DetachReleasesNoPainterAndUnloadsNoLibrary) {
    ScratchFolder folder;
    folder.Copy(SamplePlugin("scale_painters.dll"), "scale_painters.dll");
    folder.Copy(TestPlugin("named_plugin.dll"), "alpha.dll");
    const ProbeResult r = RunProbe(folder.Path());
    ASSERT_EQ(r.names.size(), 4u);
    // Each painter still holds its one reference: AddRef after detach gives 2.
    EXPECT_EQ(r.keptCounts, (std::vector<unsigned long>{2, 2, 2, 2}));
    EXPECT_EQ(r.loaded, (std::map<std::string, int>{{"alpha.dll", 1}, {"scale_painters.dll", 1}}));
}

TEST(PluginLoading, TwoProcessesAtOnceEachGetTheirOwnPlugins) {
    ScratchFolder first, second;
    first.Copy(TestPlugin("named_plugin.dll"), "alpha.dll");
    second.Copy(TestPlugin("named_plugin.dll"), "beta.dll");
    // Both start before either has finished loading (each plug-in lingers in its attach); their
    // RegisterPainter lie at different addresses, so reading the other's address would show.
    Probe a(first.Path()), b(second.Path(), "", "registry_probe_rebased.exe");
    const ProbeResult ra = a.Finish(), rb = b.Finish();
    EXPECT_EQ(ra.exitCode, 0u);
    EXPECT_EQ(rb.exitCode, 0u);
    EXPECT_EQ(ra.names, (Names{kDefault, "alpha"}));
    EXPECT_EQ(rb.names, (Names{kDefault, "beta"}));
}

// A relative folder (the Painters folder without a working directory) is taken from the current directory,
// where the file search finds the plug-ins: the library search order would load a library of the same
// relative path beside the program instead.
TEST(PluginLoading, RelativeFolderIsLoadedFromTheCurrentDirectory) {
    ScratchFolder current;
    ASSERT_TRUE(CreateDirectoryA((current.Path() + "relative_painters").c_str(), nullptr));
    current.Copy(TestPlugin("named_plugin.dll"), "relative_painters\\alpha.dll");
    const std::string decoys = TestProgramFolder() + "relative_painters\\";
    RemoveTree(decoys);
    ASSERT_TRUE(CreateDirectoryA(decoys.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(TestPlugin("twice_plugin.dll").c_str(), (decoys + "alpha.dll").c_str(), FALSE));
    const ProbeResult r = Probe("relative_painters\\", "", "registry_probe.exe", current.Path().c_str()).Finish();
    RemoveTree(decoys);
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.names, (Names{kDefault, "alpha"}));
}

// A library among the plug-ins that writes an address of its own into the block does not take the
// plug-ins loaded after it: each of them finds the registry's own address there.
TEST(PluginLoading, LibraryThatTakesTheBlockDoesNotTakeTheLaterPlugins) {
    ScratchFolder folder;
    folder.Copy(TestPlugin("block_taking_plugin.dll"), "0_taker.dll");
    folder.Copy(TestPlugin("named_plugin.dll"), "alpha.dll");
    folder.Copy(TestPlugin("named_plugin.dll"), "omega.dll");
    const std::vector<std::string> order = folder.DllsInSearchOrder();
    ASSERT_FALSE(order.empty());
    ASSERT_EQ(order.front(), "0_taker.dll") << "the taker is loaded first";
    Names expected = {kDefault};
    for (const std::string &file : order)
        if (file != "0_taker.dll") expected.push_back(file.substr(0, file.size() - 4));
    const ProbeResult r = RunProbe(folder.Path());
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.names, expected);
    EXPECT_EQ(r.blockOwn, 1) << "the block points into the taker";
}

// A second copy of the library among the plug-ins, loaded before the sample plug-ins, leaves the block and
// the plug-ins to the registry that loads it: every sample painter registers there. The copy's own attach
// reads the product key, which names the folder of these very plug-ins (with a d3dx.dll, so the copy has
// no message to show).
TEST(PluginLoadingWithACopy, CopyOfTheLibraryAmongThePluginsLeavesTheBlockToItsLoader) {
    ScratchFolder folder;
    ASSERT_TRUE(CreateDirectoryA((folder.Path() + "Painters").c_str(), nullptr));
    folder.Copy(RunnableFile("d3dx.dll"), "d3dx.dll");
    folder.Copy(RunnableFile("cubrix.dll"), "Painters\\0_cubrix_copy.dll");
    folder.Copy(SamplePlugin("scale_painters.dll"), "Painters\\scale_painters.dll");
    folder.Copy(SamplePlugin("checker_painter.dll"), "Painters\\checker_painter.dll");
    const std::vector<std::string> order = folder.DllsInSearchOrder("Painters\\");
    ASSERT_FALSE(order.empty());
    ASSERT_EQ(order.front(), "0_cubrix_copy.dll") << "the copy is loaded first";
    Names expected = {kDefault};
    for (const std::string &file : order) {
        if (file == "scale_painters.dll") {
            expected.push_back("Blue-white-red scale");
            expected.push_back("Banded palette");
        }
        if (file == "checker_painter.dll") expected.push_back("Checkered texture");
    }
    harness::ScopedWorkingDirectory working(folder.Path());
    MsgBoxWatcher boxes;  // the copy's messages, if any, are answered and shown below
    const ProbeResult r = RunProbe(folder.Path() + "Painters\\");
    EXPECT_EQ(r.exitCode, 0u);
    // Every sample painter registered with the probe: none went to the copy. The block itself is not looked
    // at here: the copy lies where the library lies in every other process, whose writes it would be blamed for.
    EXPECT_EQ(r.names, expected);
    EXPECT_EQ(r.loaded.at("0_cubrix_copy.dll"), 1);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0];
}

TEST(PluginLoading, WithoutABlockTheDefaultPainterStaysAndNoPluginLoads) {
    ScratchFolder folder;
    folder.Copy(TestPlugin("named_plugin.dll"), "alpha.dll");
    const ProbeResult r = RunProbe(folder.Path(), "--block-taken");
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.names, (Names{kDefault}));
    EXPECT_EQ(r.loaded.at("alpha.dll"), 0);
}

}  // namespace

namespace {

// The loader unloads a library whose attach fails: painters it registered before failing would point
// into freed code, so they are dropped while the painters of the other libraries stay.
TEST(PluginLoading, LibraryThatRegistersThenFailsItsAttachLeavesNoPainter) {
    ScratchFolder folder;
    folder.Copy(TestPlugin("failing_plugin.dll"), "failing.dll");
    folder.Copy(TestPlugin("named_plugin.dll"), "alpha.dll");
    folder.Copy(TestPlugin("named_plugin.dll"), "omega.dll");
    Names expected = {kDefault};
    for (const std::string &file : folder.DllsInSearchOrder())
        if (file != "failing.dll") expected.push_back(file.substr(0, file.size() - 4));
    const ProbeResult r = RunProbe(folder.Path());
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.names, expected);
    EXPECT_EQ(r.loaded, (std::map<std::string, int>{{"alpha.dll", 1}, {"failing.dll", 0}, {"omega.dll", 1}}));
}

}  // namespace

namespace {

// ---- a registration held by another process ---------------------------------------------------------------

const char kRegistrationWaitedText[] =
    "The painter registration waited 5 seconds for another program that is still loading its painter "
    "plug-ins: this program's plug-ins are not loaded, and the view goes on with the default painter";

// Value 0 on the left, 1000 on the right: red and green from the default painter, the left bar blue from the
// stored "Blue-white-red scale".
const char kValueScale[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,1000\n";

// A probe whose plug-in hangs in its attach holds the registration; a host with another folder (the
// runnable one, whose plug-ins it never gets to load) shows its view after the bounded wait, with the
// message, and the probe still gets its own plug-in once it is released.
TEST(RegistrationHeldElsewhere, HostShowsItsViewWithTheDefaultPainterAfterABoundedWait) {
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, "Cubrix test sleeping plug-in entered");
    HANDLE released = CreateEventA(nullptr, TRUE, FALSE, "Cubrix test sleeping plug-in released");
    ASSERT_TRUE(entered && released);
    ResetEvent(entered);
    ResetEvent(released);
    ScratchFolder sleeping;
    sleeping.Copy(TestPlugin("sleeping_plugin.dll"), "sleeping.dll");
    Probe holder(sleeping.Path());
    ASSERT_EQ(WaitForSingleObject(entered, kDefaultTimeoutMs), WAIT_OBJECT_0) << "the sleeping plug-in's attach";

    ScratchFolder host;
    const std::string folder = host.Path() + "runnable\\";
    ASSERT_TRUE(CopyFolder(RunnableFolder(), folder));
    ASSERT_TRUE(WriteTextFile(folder + "scale.csv", kValueScale));
    ScopedWorkingDirectory working(folder);
    ScopedActivePainter stored;
    ASSERT_TRUE(stored.SetString("Blue-white-red scale"));
    ScopedContinuousDrawing continuous;
    MsgBoxWatcher boxes;
    HostProcess process;
    const DWORD start = GetTickCount();
    ASSERT_TRUE(process.Start({folder + "scale.csv"}, {}, folder + "cubrix_host.exe"));
    // The 5 s bound, plus the start of a Wine process on a busy machine (over 15 s seen under a heavy load);
    // without the bound the view would wait the plug-in's 30 s.
    HWND view = process.WaitForView(25000);
    const DWORD shownAfter = GetTickCount() - start;
    SetEvent(released);
    ASSERT_NE(view, nullptr) << "no view within 25 s while another process held the registration";
    std::printf("view shown after %lu ms\n", static_cast<unsigned long>(shownAfter));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kRegistrationWaitedText});
    BringToFront(view);
    ExpectPicture(view,
                  [](const ClientPicture &p) {
                      return MostlyDominant(p, LeftProbe(p), 'r') && MostlyDominant(p, RightProbe(p), 'g');
                  },
                  "the default painter's colours");
    PostClose(view);
    DWORD code = 99;
    ASSERT_TRUE(process.WaitForExit(kDefaultTimeoutMs, &code)) << process.Output();
    EXPECT_EQ(code, 0u) << process.Errors();
    EXPECT_EQ(stored.String(), "Blue-white-red scale") << "the stored choice stays";

    const ProbeResult r = holder.Finish();
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.names, (Names{kDefault, "Sleeping painter"}));
    CloseHandle(entered);
    CloseHandle(released);
}

}  // namespace
