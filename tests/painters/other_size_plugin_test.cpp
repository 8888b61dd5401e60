// A plug-in built for the other processor in the Painters folder (the same small C plug-in built by both
// compilers): a process of this size cannot load it, so it is passed over like any library that does not load,
// without a message, and the painters of the other plug-ins are offered as before.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"

namespace {

using namespace harness;

#if defined(_WIN64)
const WORD kOwnMachine = IMAGE_FILE_MACHINE_AMD64, kOtherMachine = IMAGE_FILE_MACHINE_I386;
const char kOwnPainter[] = "Size painter 64-bit", kOtherPainter[] = "Size painter 32-bit";
#else
const WORD kOwnMachine = IMAGE_FILE_MACHINE_I386, kOtherMachine = IMAGE_FILE_MACHINE_AMD64;
const char kOwnPainter[] = "Size painter 32-bit", kOtherPainter[] = "Size painter 64-bit";
#endif

// Named to come first where the file system lists by name: the plug-ins after it load all the same.
const char kOtherFile[] = "0_other_size.dll";
const char kOwnFile[] = "size_plugin.dll";

// The machine a PE file is built for (its file header's Machine), 0 when the file is no PE image.
WORD MachineOf(const std::string &path) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 0;
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0, n = 0;
    IMAGE_FILE_HEADER header{};
    const bool ok = ReadFile(f, &dos, sizeof dos, &n, nullptr) && n == sizeof dos && dos.e_magic == IMAGE_DOS_SIGNATURE &&
                    SetFilePointer(f, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                    ReadFile(f, &signature, sizeof signature, &n, nullptr) && n == sizeof signature &&
                    signature == IMAGE_NT_SIGNATURE && ReadFile(f, &header, sizeof header, &n, nullptr) &&
                    n == sizeof header;
    CloseHandle(f);
    return ok ? header.Machine : 0;
}

class OtherSizePlugin : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder() + "other_size_plugin\\";
        RemoveFolder(folder_);
        ASSERT_TRUE(CopyFolder(RunnableFolder(), folder_));
        const std::string built = TestProgramFolder() + "painter_plugins\\";
        ASSERT_TRUE(CopyFileA((built + "other_size_plugin.dll").c_str(), Painter(kOtherFile).c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((built + kOwnFile).c_str(), Painter(kOwnFile).c_str(), FALSE));
        working_.reset(new ScopedWorkingDirectory(folder_));
    }
    std::string Painter(const char *file) const { return folder_ + "Painters\\" + file; }

    std::string folder_;
    std::unique_ptr<ScopedWorkingDirectory> working_;
    ScopedActivePainter stored_;
};

// What the other tests rest on: the two builds of the one source are of the two machines.
TEST_F(OtherSizePlugin, TheTwoBuildsAreForTheOtherAndForThisProcessor) {
    EXPECT_EQ(MachineOf(Painter(kOtherFile)), kOtherMachine);
    EXPECT_EQ(MachineOf(Painter(kOwnFile)), kOwnMachine);
    EXPECT_EQ(MachineOf(folder_ + "cubrix.dll"), kOwnMachine);
}

// The registry over that Painters folder, in a process of its own (registry_probe.exe): every painter but
// the other size's registers, and the other size's library is not loaded.
TEST_F(OtherSizePlugin, RegistryPassesItOverAndLoadsEveryOtherPlugin) {
    HostProcess probe;
    ASSERT_TRUE(probe.Start({folder_ + "Painters\\"}, {}, TestProgramFolder() + "registry_probe.exe"));
    DWORD code = 99;
    ASSERT_TRUE(probe.WaitForExit(kDefaultTimeoutMs, &code));
    EXPECT_EQ(code, 0u) << probe.Errors();
    std::vector<std::string> names, loaded;
    std::istringstream lines(probe.Output());
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string kind, index, pointer, rest;
        words >> kind;
        if (kind == "painter" && words >> index >> pointer && std::getline(words >> std::ws, rest)) names.push_back(rest);
        if (kind == "loaded" && std::getline(words >> std::ws, rest)) loaded.push_back(rest);
    }
    // The file search's order is the file system's: compared as sets, the default painter first.
    ASSERT_FALSE(names.empty()) << probe.Output();
    EXPECT_EQ(names[0], "Default bar painter");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Banded palette", "Blue-white-red scale", "Checkered texture",
                                               "Default bar painter", kOwnPainter}));
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<std::string>{std::string(kOtherFile) + " 0", "checker_painter.dll 1",
                                                "scale_painters.dll 1", std::string(kOwnFile) + " 1"}));
}

// The real host over that folder, with each build's painter name stored as the choice: this size's painter
// paints the bars blue; the other size's name finds no painter, so the default painter's red shows. No
// message either way.
TEST_F(OtherSizePlugin, HostShowsWithoutAMessageAndOnlyThisSizesPainterCanBeChosen) {
    const std::string scene = folder_ + "scene.csv";
    ASSERT_TRUE(WriteTextFile(scene, "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,0\n"));
    const struct {
        const char *stored;
        char colour;
    } cases[] = {{kOwnPainter, 'b'}, {kOtherPainter, 'r'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(stored_.SetString(c.stored));
        MsgBoxWatcher boxes;
        HostProcess host;  // ended by its destructor where a check below fails
        ASSERT_TRUE(host.Start({scene}, {}, folder_ + "cubrix_host.exe"));
        HWND view = host.WaitForView();
        ASSERT_NE(view, nullptr) << host.Errors();
        BringToFront(view);
        const char colour = c.colour;
        ExpectPicture(
            view,
            [colour](const ClientPicture &p) {
                return MostlyDominant(p, LeftProbe(p), colour) && MostlyDominant(p, RightProbe(p), colour);
            },
            colour == 'b' ? "both bars blue" : "both bars red");
        PostClose(view);
        DWORD code = 99;
        ASSERT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code)) << host.Output();
        EXPECT_EQ(code, 0u) << host.Output() << host.Errors();
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts()[0];
    }
}

}  // namespace
