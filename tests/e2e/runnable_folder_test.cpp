// What the build puts into the runnable folder: the library's exports and the navigation cursors.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/harness/host_driver.h"

namespace {

using harness::RunnableFolder;

// Inspects the built files on disk without starting the host program. The library is mapped and
// asked for its exports by name, the program's headers are read as plain bytes, and the cursors
// are loaded through Windows and measured with GDI. The cursor test runs once for each CursorCase
// listed at the end. File names are joined straight onto RunnableFolder(), so its result has to
// end in a separator.
TEST(RunnableFolder, LibraryExportsTheCallUndecoratedAndTheTwoWindows) {
    // Mapped without running its entry notification: only the export table is looked at.
    HMODULE library = LoadLibraryExA((RunnableFolder() + "cubrix.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(library, nullptr) << GetLastError();
    EXPECT_NE(GetProcAddress(library, "zorShowBarForm"), nullptr);
    // GetProcAddress matches the whole name, so a 32-bit stdcall export left with its @4 suffix
    // (four bytes of arguments) would not be found under the plain name.
    EXPECT_EQ(GetProcAddress(library, "zorShowBarForm@4"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "_zorShowBarForm@4"), nullptr);
    EXPECT_NE(GetProcAddress(library, "_BarDisplayer"), nullptr);
    EXPECT_NE(GetProcAddress(library, "_PainterSelectForm"), nullptr);
    FreeLibrary(library);
}

TEST(RunnableFolder, HostProgramIsLargeAddressAwareForItsOwnProcessor) {
    std::FILE *file = std::fopen((RunnableFolder() + "cubrix_host.exe").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> head(4096);
    // Cut to the bytes really read, so the size checks below measure the file and not the 4096
    // allocated.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    IMAGE_DOS_HEADER dos = {};
    ASSERT_GE(head.size(), sizeof dos);
    std::memcpy(&dos, head.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    // The signature, then the file header, the same in both sizes of image.
    IMAGE_FILE_HEADER pe = {};
    const size_t at = static_cast<size_t>(dos.e_lfanew);
    // The offset comes from the file, so it is checked before it is used as an index: at 248, the
    // head must hold 248 + 4 + 20 = 272 bytes.
    ASSERT_GE(head.size(), at + 4 + sizeof pe);
    DWORD signature = 0;
    std::memcpy(&signature, &head[at], sizeof signature);
    ASSERT_EQ(signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    std::memcpy(&pe, &head[at + 4], sizeof pe);
    // The test's own pointer size picks the expected machine, so test and host must be built for
    // the same processor.
    EXPECT_EQ(pe.Machine, sizeof(void *) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386);
    EXPECT_NE(pe.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0) << "characteristics " << pe.Characteristics;
}

struct CursorCase {
    const char *file;
    DWORD hotX, hotY;
};

class CursorFile : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorFile, LoadsAsMonochrome32x32WithItsHotspot) {
    const CursorCase &c = GetParam();
    HCURSOR cursor = LoadCursorFromFileA((RunnableFolder() + "Cursors\\" + c.file).c_str());
    ASSERT_NE(cursor, nullptr) << c.file;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, c.hotX);
    EXPECT_EQ(info.yHotspot, c.hotY);
    EXPECT_EQ(info.hbmColor, nullptr) << "a monochrome cursor has only its mask";
    BITMAP mask = {};
    ASSERT_NE(info.hbmMask, nullptr);
    ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof mask, &mask));
    EXPECT_EQ(mask.bmWidth, 32);
    EXPECT_EQ(mask.bmHeight, 64);  // AND mask above XOR mask

    // The shape is there: in the AND half some pixels are opaque, some transparent; the hotspot is drawn.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) opaque += GetPixel(dc, x, y) == RGB(0, 0, 0);
    const bool hotspotDrawn = GetPixel(dc, c.hotX, c.hotY) == RGB(0, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Of the AND half's 1024 pixels, 41 to 511 must be opaque, which rules out an empty mask and a
    // solid block.
    EXPECT_GT(opaque, 40);
    EXPECT_LT(opaque, 32 * 32 / 2);
    if (std::string(c.file) == "pick.cur") {
        EXPECT_TRUE(hotspotDrawn) << "the crosshair's centre is the hotspot";
    }
    // GetIconInfo hands out a bitmap the caller must delete; it had to be selected out of the DC
    // first.
    DeleteObject(info.hbmMask);
    DestroyCursor(cursor);
}

INSTANTIATE_TEST_SUITE_P(Cursors, CursorFile,
                         ::testing::Values(CursorCase{"rotate.cur", 15, 15}, CursorCase{"zoom.cur", 12, 12},
                                           CursorCase{"pick.cur", 15, 15}),
                         [](const ::testing::TestParamInfo<CursorCase> &info) {
                             // Test names may not contain a dot, so rotate.cur becomes rotate.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
