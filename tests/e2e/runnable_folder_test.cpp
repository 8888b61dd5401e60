// What the build puts into the runnable folder: the library's exports and the navigation cursors.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/harness/host_driver.h"

namespace {

using harness::RunnableFolder;

// Looks each name up in the export table as a caller by name would, so the exact spelling counts:
// the plain name must be found, and the two stdcall forms with the @4 suffix must not.
TEST(RunnableFolder, LibraryExportsTheCallUndecoratedAndTheTwoWindows) {
    // Mapped without running its entry notification: only the export table is looked at.
    HMODULE library = LoadLibraryExA((RunnableFolder() + "cubrix.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    // Ends the test on failure, since the lookups below say nothing about the library without its
    // handle.
    ASSERT_NE(library, nullptr) << GetLastError();
    EXPECT_NE(GetProcAddress(library, "zorShowBarForm"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "zorShowBarForm@4"), nullptr);
    EXPECT_EQ(GetProcAddress(library, "_zorShowBarForm@4"), nullptr);
    EXPECT_NE(GetProcAddress(library, "_BarDisplayer"), nullptr);
    EXPECT_NE(GetProcAddress(library, "_PainterSelectForm"), nullptr);
    FreeLibrary(library);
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
    // GetIconInfo hands over copies of the bitmaps, which the caller has to delete; that is why
    // hbmMask is freed at the end apart from the cursor.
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
    // The previous bitmap is kept and selected back later, because a bitmap still selected into a
    // DC cannot be deleted.
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    int opaque = 0;
    // Rows 0 to 31 are the AND half; a 0 bit there reads as black and blocks out the screen.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) opaque += GetPixel(dc, x, y) == RGB(0, 0, 0);
    const bool hotspotDrawn = GetPixel(dc, c.hotX, c.hotY) == RGB(0, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Passes for 41 to 511 opaque pixels: a fully transparent mask counts 0 and a solid one 1024,
    // so both fail.
    EXPECT_GT(opaque, 40);
    EXPECT_LT(opaque, 32 * 32 / 2);
    if (std::string(c.file) == "pick.cur") {
        EXPECT_TRUE(hotspotDrawn) << "the crosshair's centre is the hotspot";
    }
    DeleteObject(info.hbmMask);
    DestroyCursor(cursor);
}

INSTANTIATE_TEST_SUITE_P(Cursors, CursorFile,
                         ::testing::Values(CursorCase{"rotate.cur", 15, 15}, CursorCase{"zoom.cur", 12, 12},
                                           CursorCase{"pick.cur", 15, 15}),
                         [](const ::testing::TestParamInfo<CursorCase> &info) {
                             // Test name suffixes may not contain a dot, so "rotate.cur" becomes
                             // "rotate".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
