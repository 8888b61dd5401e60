// BindD3DX and BindDirectDraw against real libraries loaded by file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/test_folder.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"

using namespace harness;

namespace {


// The D3DX slots in table order: export name, bound or not.
std::vector<std::pair<std::string, bool>> BoundSlots() {
    // The reference reads the global table as it stands now, and the pairs copy only whether each
    // pointer is set. Call this after BindD3DX, since a list taken earlier does not follow a later
    // bind.
    const GraphicsBinding &g = Graphics;
    return {{"D3DXInitialize", g.D3DXInitialize != nullptr},
            {"D3DXUnitialize", g.D3DXUninitialize != nullptr},
            {"D3DXMatrixIdentity", g.D3DXMatrixIdentity != nullptr},
            {"D3DXMatrixTranslation", g.D3DXMatrixTranslation != nullptr},
            {"D3DXQuaternionIdentity", g.D3DXQuaternionIdentity != nullptr},
            {"D3DXVec3Cross", g.D3DXVec3Cross != nullptr},
            {"D3DXVec3Dot", g.D3DXVec3Dot != nullptr},
            {"D3DXQuaternionConjugate", g.D3DXQuaternionConjugate != nullptr},
            {"D3DXMatrixRotationQuaternion", g.D3DXMatrixRotationQuaternion != nullptr},
            {"D3DXMatrixTranspose", g.D3DXMatrixTranspose != nullptr},
            {"D3DXMatrixMultiply", g.D3DXMatrixMultiply != nullptr},
            {"D3DXQuaternionMultiply", g.D3DXQuaternionMultiply != nullptr}};
}

// Points the global WorkingDirectory at the folder, and leaves it there, before binding. The
// watcher must exist before BindD3DX runs so that it catches any message box raised during the
// call; an empty result means none appeared.
std::vector<std::string> BindD3DXFrom(const std::string &workingDirectory) {
    WorkingDirectory = workingDirectory;
    MsgBoxWatcher watcher;
    BindD3DX();
    return watcher.Texts();
}

// The path is a plain join of WorkingDirectory and "\d3dx.dll", with no look at how the folder
// ends: "C:\Data\" gives two backslashes and an empty folder gives a path from the drive's root.
// The bind tests below pass folders ending in a backslash, so they load through the doubled form,
// which Windows accepts.
TEST(D3DXLibraryPath, AddsItsOwnBackslash) {
    WorkingDirectory = "";
    EXPECT_EQ(D3DXLibraryPath(), "\\d3dx.dll");
    WorkingDirectory = "C:\\Data\\";
    EXPECT_EQ(D3DXLibraryPath(), "C:\\Data\\\\d3dx.dll");
    WorkingDirectory = "C:\\Data";
    EXPECT_EQ(D3DXLibraryPath(), "C:\\Data\\d3dx.dll");
}

TEST(BindD3DX, OurLibraryBindsAllTwelve) {
    EXPECT_TRUE(BindD3DXFrom(TestProgramFolder() + "..\\runnable\\").empty());
    ASSERT_NE(Graphics.d3dxLibrary, nullptr);
    for (const auto &slot : BoundSlots()) EXPECT_TRUE(slot.second) << slot.first;
    EXPECT_TRUE(D3DXBound());
    // The pointers are the library's own entry points.
    EXPECT_EQ(reinterpret_cast<void *>(Graphics.D3DXMatrixMultiply),
              reinterpret_cast<void *>(GetProcAddress(Graphics.d3dxLibrary, "D3DXMatrixMultiply")));
    EXPECT_EQ(Graphics.D3DXInitialize(), S_OK);
}

TEST(BindD3DX, MissingLibraryIsReportedAndBindsNothing) {
    // Bound first, so a stale pointer would show.
    BindD3DXFrom(TestProgramFolder() + "..\\runnable\\");
    ASSERT_TRUE(D3DXBound());
    // Comparing the whole vector demands exactly one message box. The failed bind must also clear
    // the handle and the pointers left by the successful one.
    EXPECT_EQ(BindD3DXFrom(TestProgramFolder() + "no-such-folder\\"),
              std::vector<std::string>{"Failed to load D3DX functions."});
    EXPECT_EQ(Graphics.d3dxLibrary, nullptr);
    for (const auto &slot : BoundSlots()) EXPECT_FALSE(slot.second) << slot.first;
    EXPECT_FALSE(D3DXBound());
}

TEST(BindD3DX, LibraryLackingOneNameLeavesJustThatNull) {
    EXPECT_TRUE(BindD3DXFrom(TestProgramFolder() + "d3dx_eleven\\").empty());
    ASSERT_NE(Graphics.d3dxLibrary, nullptr);
    // A missing export raises no message and keeps the library loaded; the other eleven slots stay
    // usable, but D3DXBound wants all twelve and so turns false.
    for (const auto &slot : BoundSlots())
        EXPECT_EQ(slot.second, slot.first != "D3DXQuaternionConjugate") << slot.first;
    EXPECT_FALSE(D3DXBound());
}

TEST(BindDirectDraw, BindsTheSystemDirectDraw) {
    MsgBoxWatcher watcher;
    BindDirectDraw();
    EXPECT_TRUE(watcher.Texts().empty());
    ASSERT_NE(Graphics.ddrawLibrary, nullptr);
    // GetModuleHandleA only finds a module that is already loaded, so this comparison depends on
    // BindDirectDraw having loaded ddraw.dll first.
    EXPECT_EQ(reinterpret_cast<void *>(Graphics.DirectDrawCreateEx),
              reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ddraw.dll"), "DirectDrawCreateEx")));
    EXPECT_TRUE(DirectDrawBound());
}

}  // namespace
