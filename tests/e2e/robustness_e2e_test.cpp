// The real host with bad input through the export, bad plug-ins and bad configuration: the view still
// shows, the right picture comes back, and every failure shows the system's own message.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "tests/harness/live_view.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "runtime/folders.h"

namespace {

using namespace harness;

class RobustnessE2E : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder() + "robustness_e2e\\";
        ASSERT_TRUE(CopyFolder(RunnableFolder(), folder_));
        stored_.Remove();
    }
    void TearDown() override {
        if (host_.Running()) host_.Kill();
    }
    std::string Scene(const char *name, const char *csv) {
        const std::string path = folder_ + name;
        EXPECT_TRUE(WriteTextFile(path, csv));
        return path;
    }
    HWND Start(const std::vector<std::string> &args, const std::map<std::string, std::string> &env = {}) {
        EXPECT_TRUE(host_.Start(args, env, folder_ + "cubrix_host.exe"));
        return Next();
    }
    HWND Next() {
        HWND view = host_.WaitForView();
        EXPECT_NE(view, nullptr) << "stdout: " << host_.Output() << "\nstderr: " << host_.Errors();
        if (view) BringToFront(view);
        return view;
    }
    void Expect(HWND view, const std::function<bool(const ClientPicture &)> &pred, const char *what) {
        ClientPicture last;
        EXPECT_TRUE(WaitForPicture(view, pred, kDefaultTimeoutMs, &last))
            << what << "; client " << last.Width() << "x" << last.Height();
    }
    // Closes the current showing and waits for its modal result.
    void Close(HWND view, size_t callsDone) {
        PostClose(view);
        EXPECT_TRUE(host_.WaitForModalResults(callsDone)) << host_.Output();
    }
    void ExpectCleanExit(size_t calls) {
        DWORD code = 99;
        ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << host_.Output();
        EXPECT_EQ(code, 0u) << host_.Errors();
        EXPECT_EQ(host_.ModalResults(), std::vector<int>(calls, 2)) << host_.Output();
    }

    std::string folder_;
    ScopedActivePainter stored_;
    // These tests follow the frames of the continuous drawing.
    ScopedContinuousDrawing continuous_;
    MsgBoxWatcher boxes_;
    HostProcess host_;
};

// Each refused matrix shows the bars of the call before; the normal call after them shows its own.
TEST_F(RobustnessE2E, MatricesWithoutColumnsAreRefusedAndANormalCallFollows) {
    ScopedWorkingDirectory working(folder_);
    HWND view = Start({Scene("left.csv", kLeftBarRow), "--null-columns", "--null-column", "4", "--null-column", "0",
                       "--cols6", Scene("right.csv", kRightBarRow)});
    ASSERT_NE(view, nullptr);
    Expect(view, LeftOnly, "first call: the left bar");
    const char *refused[] = {"null column array", "null column 4", "null column 0", "six columns"};
    for (size_t i = 0; i < 4; ++i) {
        Close(view, i + 1);
        view = Next();
        ASSERT_NE(view, nullptr) << refused[i];
        Expect(view, LeftOnly, refused[i]);
    }
    Close(view, 5);
    view = Next();
    ASSERT_NE(view, nullptr);
    Expect(view, RightOnly, "the normal call after them: the right bar");
    PostClose(view);
    ExpectCleanExit(6);
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
}

// Bounds and values no CSV line can carry (NaN, infinities, beyond the float range, inverted boxes) are
// taken as they are: the view keeps drawing and answering, and the next call shows its own bars.
TEST_F(RobustnessE2E, NonFiniteHugeAndInvertedBoundsAndValuesAreDrawnAndANormalCallFollows) {
    ScopedWorkingDirectory working(folder_);
    HWND view = Start({Scene("left.csv", kLeftBarRow), "--odd-values", Scene("right.csv", kRightBarRow)});
    ASSERT_NE(view, nullptr);
    Expect(view, LeftOnly, "first call: the left bar");
    Close(view, 1);
    view = Next();
    ASSERT_NE(view, nullptr);
    // Frames with the new bars reach the screen: the inverted box around the origin lights the centre, which
    // the left bar left dark, and the axis cross is drawn after them.
    Expect(view,
           [](const ClientPicture &p) {
               return MostlyLit(p, CentreProbe(p)) && p.CountNonBlack(p.Fraction(0.90, 0.02, 1.0, 0.15)) > 10;
           },
           "odd values: the centre lit and the cross");
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(view, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0) << "the view answers";
    Close(view, 2);
    view = Next();
    ASSERT_NE(view, nullptr);
    Expect(view, RightOnly, "the normal call after them: the right bar");
    PostClose(view);
    ExpectCleanExit(3);
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
}

// The Painters folder holds, besides the sample plug-ins, a library that registers and then fails its
// attach, a text file, an empty file, a truncated library and a folder named like one.
class BadPlugins : public RobustnessE2E, public ::testing::WithParamInterface<std::pair<const char *, char>> {
protected:
    void SetUp() override {
        RobustnessE2E::SetUp();
        const std::string painters = folder_ + "Painters\\";
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "painter_plugins\\failing_plugin.dll").c_str(),
                              (painters + "failing_plugin.dll").c_str(), FALSE));
        ASSERT_TRUE(WriteTextFile(painters + "text.dll", "not a library\n"));
        ASSERT_TRUE(WriteTextFile(painters + "empty.dll", ""));
        std::ifstream whole(painters + "scale_painters.dll", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 4096u);
        ASSERT_TRUE(WriteTextFile(painters + "truncated.dll", bytes.substr(0, 4096)));
        ASSERT_TRUE(CreateDirectoryA((painters + "x.dll").c_str(), nullptr));
    }
};

TEST_P(BadPlugins, TheLibraryStartsWithTheGoodPluginsPainters) {
    ASSERT_TRUE(stored_.SetString(GetParam().first));
    ScopedWorkingDirectory working(folder_);
    HWND view = Start({Scene("left.csv", kLeftBarRow)});
    ASSERT_NE(view, nullptr);
    const char colour = GetParam().second;
    Expect(view, [colour](const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), colour); },
           "the stored painter's colour for value 0, or the default painter's when it is not offered");
    PostClose(view);
    ExpectCleanExit(1);
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
}

INSTANTIATE_TEST_SUITE_P(StoredPainter, BadPlugins,
                         ::testing::Values(std::make_pair("Blue-white-red scale", 'b'),
                                           // The failing library's painters are not offered.
                                           std::make_pair("Unloaded", 'r')));

// ---- painters whose code faults -------------------------------------------------------------------------

// A plug-in "Faulty painter" (tests/painters/faulty_plugin.cpp) that faults in one of its operations.
struct FaultCase {
    const char *plugin;
    bool faultsAtResize;  // in DetachDevice, which the first resize reaches
    const char *message;
};

const char kValueScale[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,1000\n";

// Value 0 on the left, 1000 on the right, as the default painter colours them.
bool DefaultColours(const ClientPicture &p) {
    return MostlyDominant(p, LeftProbe(p), 'r') && MostlyDominant(p, RightProbe(p), 'g');
}

// To a fraction of the window's present size; the bars' places change with it, so only a frame drawn after
// the resize shows them where the probes look.
void Resize(HWND view, double fraction) {
    RECT r;
    GetWindowRect(view, &r);
    SetWindowPos(view, nullptr, 0, 0, static_cast<int>((r.right - r.left) * fraction),
                 static_cast<int>((r.bottom - r.top) * fraction), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

class FaultingPainter : public RobustnessE2E, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultingPainter, IsReplacedByTheDefaultPainterWithOneMessageAndTheViewGoesOn) {
    const FaultCase &c = GetParam();
    const std::string plugin = std::string(c.plugin) + ".dll";
    ASSERT_TRUE(CopyFileA((TestProgramFolder() + "painter_plugins\\" + plugin).c_str(),
                          (folder_ + "Painters\\" + plugin).c_str(), FALSE));
    ASSERT_TRUE(stored_.SetString("Faulty painter"));
    ScopedWorkingDirectory working(folder_);
    const std::string scene = Scene("scale.csv", kValueScale);
    HWND view = Start({scene, scene});
    ASSERT_NE(view, nullptr);
    if (c.faultsAtResize) {
        Expect(view, [](const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), 'b'); },
               "the faulty painter's blue before its fault");
        Resize(view, 0.8);
    }
    ASSERT_TRUE(boxes_.WaitForCount(1, kDefaultTimeoutMs)) << host_.Output() << host_.Errors();
    ASSERT_TRUE(host_.Running()) << host_.Errors();
    Expect(view, DefaultColours, "the default painter's colours after the fault");
    Resize(view, 0.6);
    Expect(view, DefaultColours, "the default painter's colours after a resize");
    Close(view, 1);
    // The dropped painter is not tried again in this process: the next call draws with the default painter.
    view = Next();
    ASSERT_NE(view, nullptr);
    Expect(view, DefaultColours, "the next call's view");
    PostClose(view);
    ExpectCleanExit(2);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(stored_.String(), "Faulty painter") << "the stored choice stays";
}

const char kReplaced[] = "Painter \"Faulty painter\" failed and was replaced by the default painter";

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultingPainter,
    ::testing::Values(FaultCase{"fault_in_paint_access", false, kReplaced},
                      // Built with its own runtime, its throw cannot unwind through the library: it ends in
                      // that runtime's terminate and abort.
                      FaultCase{"fault_in_paint_throw", false, kReplaced},
                      // What a plug-in built with Microsoft's compiler raises for a throw.
                      FaultCase{"fault_in_paint_msvc", false, kReplaced},
                      // The stack runs out: the guard still needs stack of its own to report it.
                      FaultCase{"fault_in_paint_overflow", false, kReplaced},
                      FaultCase{"fault_in_attach", false, kReplaced},
                      FaultCase{"fault_in_detach", true, kReplaced},
                      // Without a name it is known by its library, and never offered.
                      FaultCase{"fault_in_name", false,
                                "Painter \"fault_in_name.dll\" failed and is not used any more"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.plugin); });

// ---- configuration --------------------------------------------------------------------------------------

std::wstring Wide(const std::string &ansi) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], n);
    return wide;
}

// Moves the files of folder from (no sub-folders) into the new folder to.
bool MoveFiles(const std::wstring &from, const std::wstring &to) {
    if (!CreateDirectoryW(to.c_str(), nullptr)) return false;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((from + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ok = MoveFileW((from + data.cFileName).c_str(), (to + data.cFileName).c_str()) && ok;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return ok && RemoveDirectoryW(from.c_str());
}

// The library's files (d3dx.dll, the cursors, the plug-ins) in a folder of their own, named outside the code
// page and given as an expandable value with a variable and forward slashes: the host's library finds every
// one of them there, and nothing beside the host.
TEST_F(RobustnessE2E, WorkingDirectoryInAnotherFormServesAllTheLibrarysFiles) {
    const std::wstring host = Wide(folder_), files = host + L"\u03b1\u03c1\u03c7\u03b5\u03af\u03b1\\";
    ASSERT_TRUE(CreateDirectoryW(files.c_str(), nullptr));
    ASSERT_TRUE(MoveFileW((host + L"d3dx.dll").c_str(), (files + L"d3dx.dll").c_str()));
    ASSERT_TRUE(MoveFiles(host + L"Cursors\\", files + L"Cursors\\"));
    ASSERT_TRUE(MoveFiles(host + L"Painters\\", files + L"Painters\\"));
    ASSERT_TRUE(stored_.SetString("Blue-white-red scale"));
    ScopedWorkingDirectory working(folder_);  // puts the key back afterwards
    const std::wstring value = L"%CUBRIX_E2E_FILES%/\u03b1\u03c1\u03c7\u03b5\u03af\u03b1";
    ASSERT_TRUE(working.Set(REG_EXPAND_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));

    std::string variable = folder_.substr(0, folder_.size() - 1);
    std::replace(variable.begin(), variable.end(), '\\', '/');
    HWND view = Start({Scene("left.csv", kLeftBarRow)}, {{"CUBRIX_E2E_FILES", variable}});
    ASSERT_NE(view, nullptr);
    // The stored plug-in painter is offered, so the plug-ins were found; d3dx.dll too, or a message says not.
    Expect(view, [](const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), 'b'); },
           "the left bar in the scale painter's blue");
    PostClose(view);
    ExpectCleanExit(1);
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
}

struct ConfigCase {
    const char *name;
    enum { NoKey, NoValue, NoSeparator, NoPainters, NoDirectDraw } change;
    bool drawsBars;
    char colour;  // of value 0 with the stored scale painter: 'b' when found, 'r' (default) when not
    std::vector<std::string> messages;
};

class BadConfiguration : public RobustnessE2E, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(BadConfiguration, ShowsItsMessageAndTheViewStillWorks) {
    const ConfigCase &c = GetParam();
    ASSERT_TRUE(stored_.SetString("Blue-white-red scale"));
    std::string directory = folder_;
    if (c.change == ConfigCase::NoSeparator) directory.pop_back();
    if (c.change == ConfigCase::NoPainters) RemoveFolder(folder_ + "Painters");
    ScopedWorkingDirectory working(directory);  // puts the key back as it was, whatever the case removes
    if (c.change == ConfigCase::NoKey) RegDeleteKeyA(HKEY_CURRENT_USER, kFoldersKey);
    if (c.change == ConfigCase::NoValue) {
        ASSERT_TRUE(working.Exists());
        ASSERT_TRUE(working.Remove());
    }
    std::string program = folder_ + "cubrix_host.exe";
    std::unique_ptr<ScopedRegistryValue> noDirectDraw;
    if (c.change == ConfigCase::NoDirectDraw) {
        // Wine disables a library per program name: a copy of the host under its own name, so that no other
        // program of the prefix loses ddraw.dll.
        program = folder_ + "cubrix_host_without_ddraw.exe";
        ASSERT_TRUE(CopyFileA((folder_ + "cubrix_host.exe").c_str(), program.c_str(), FALSE));
        // Wine's per-program library override, disabled (an empty text) for the scope: the program then
        // cannot load it.
        noDirectDraw.reset(new ScopedRegistryValue(
            HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\cubrix_host_without_ddraw.exe\\DllOverrides", "ddraw"));
        ASSERT_TRUE(noDirectDraw->SetString(""));
    }
    ASSERT_TRUE(host_.Start({Scene("left.csv", kLeftBarRow)}, {}, program));
    HWND view = Next();
    ASSERT_NE(view, nullptr);
    if (c.drawsBars) {
        const char colour = c.colour;
        Expect(view, [colour](const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), colour); },
               "the left bar in the expected painter's colour");
    } else {
        ASSERT_TRUE(boxes_.WaitForCount(c.messages.size(), kDefaultTimeoutMs));
    }
    PostClose(view);
    ExpectCleanExit(1);
    std::vector<std::string> texts = boxes_.Texts(), expected = c.messages;
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfiguration,
    ::testing::Values(
        // Without a working directory the folders are relative to the host's current folder, its own here,
        // so the plug-ins are found; d3dx.dll is looked for at the root of the drive.
        ConfigCase{"NoFoldersKey", ConfigCase::NoKey, true, 'b',
                   {"Cubrix FOLDERS registry is missing or corrupted", "Failed to load D3DX functions."}},
        ConfigCase{"NoWorkingDirectoryValue", ConfigCase::NoValue, true, 'b', {"Failed to load D3DX functions."}},
        // The separator is added: the plug-ins are found and the stored painter is offered.
        ConfigCase{"WorkingDirectoryWithoutBackslash", ConfigCase::NoSeparator, true, 'b', {}},
        ConfigCase{"NoPaintersFolder", ConfigCase::NoPainters, true, 'r', {}},
        ConfigCase{"NoDirectDraw", ConfigCase::NoDirectDraw, false, 'r',
                   {"Failed to load ddraw.dll", "TMainaForm::TMainForm:Unable to initialize 3D Environment"}}),
    [](const ::testing::TestParamInfo<ConfigCase> &info) { return std::string(info.param.name); });

}  // namespace
