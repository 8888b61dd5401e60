// The main form itself: construction state and the start-up painter choice (real registry values), the
// message map, the device following size messages, painter activation and a failing first set-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/stub_painter.h"
#include "dialogs/bar_displayer.h"
#include "dialogs/clipping.h"
#include "dialogs/coord_system.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "painters/painter_registry.h"
#include "painters/painter_select.h"
#include "scene/extended_cubrix.h"
#include "view/cursor_slots.h"
#include "view/view.h"
#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"

using namespace harness;

namespace {

// A painter that records which device it was handed and taken back.
class NamedPainter : public StubPainter {
public:
    explicit NamedPainter(const char *name) : StubPainter(name) {}
    // Attach and detach go into one list, so a test can check their order as well as the device.
    // The pointer is stored without taking a reference, so after a detach it is good for comparing
    // only, not for calling.
    void __stdcall AttachDevice(IDirect3DDevice7 *device) override { events.push_back({true, device}); }
    void __stdcall DetachDevice(IDirect3DDevice7 *device) override { events.push_back({false, device}); }

    struct Event {
        bool attach;
        IDirect3DDevice7 *device;
    };
    std::vector<Event> events;
};

// Registered after the default painter, so their indices are 1..4.
NamedPainter gFirst("First painter"), gSecond("Second painter"), gTwinA("Twin"), gTwinB("Twin");

// Reads the matrix as 16 floats in a row from _11. The diagonal lies at indices 0, 5, 10 and 15,
// hence i % 5 == 0. The comparison is exact, so a matrix that went through rounding does not pass.
bool IsIdentity(const D3DMATRIX &m) {
    const float *f = &m._11;
    for (int i = 0; i < 16; ++i)
        if (f[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

// Compares bytes, which is stricter than comparing floats: 0.0f and -0.0f count as different.
bool SameMatrix(const D3DMATRIX &a, const D3DMATRIX &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

IBarPainter *ScenePainter(TView &form) { return form.Scene()->painter; }

class MainFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        StartSystemWithoutPlugins();
        for (NamedPainter *p : {&gFirst, &gSecond, &gTwinA, &gTwinB}) RegisterPainter(p);
    }
    void SetUp() override {
        ASSERT_TRUE(D3DXBound());
        stored_.Remove();
        for (NamedPainter *p : {&gFirst, &gSecond, &gTwinA, &gTwinB}) p->events.clear();
    }
    void TearDown() override {
        Destroy();
        EXPECT_EQ(boxes_.Texts(), expectedBoxes_);
    }
    // Destroys the form; one without a ready device gives back the DirectDraw objects it kept.
    void Destroy() { form_.reset(); }
    TView &Make() {
        form_.reset(MakeMainForm());
        return *form_;
    }
    // Shows the form without a modal loop: its first size message sets the device up.
    TView &Shown() {
        TView &form = Make();
        form.Show();
        TestWindow::Pump();
        return form;
    }
    void Size(TView &form, WPARAM type) {
        RECT r;
        GetClientRect(form.Handle(), &r);
        SendMessageA(form.Handle(), WM_SIZE, type, MAKELPARAM(r.right, r.bottom));
    }

    // The stored choice as the registry holds it now.
    std::string StoredActivePainter() const {
        // The two markers keep a missing value and one of another type apart from a stored name.
        // For a number only the type shows, not its value.
        if (!stored_.Exists()) return "<no value>";
        return stored_.Type() == REG_SZ ? stored_.String() : "<not a string>";
    }

    ScopedActivePainter stored_;  // put back as the test found it
    MsgBoxWatcher boxes_;
    std::vector<std::string> expectedBoxes_;
    std::unique_ptr<TView, formlib::TFreeComponent> form_;
};

TEST_F(MainFormTest, ConstructionLeavesTheIdentityViewAndNoDevice) {
    TView &form = Make();
    EXPECT_TRUE(form.Constructed());
    // The camera's own start is camera_test's; the form's cursor for each mode is its own.
    EXPECT_TRUE(IsIdentity(form.Camera().World()));
    EXPECT_EQ(TView::CursorFor(TCamera::Idle), -2);
    EXPECT_EQ(TView::CursorFor(TCamera::Rotating), 100);
    EXPECT_EQ(TView::CursorFor(TCamera::Zooming), 101);
    EXPECT_EQ(TView::CursorFor(TCamera::Picking), 102);
    EXPECT_TRUE(form.DeviceSession().FirstSetupPending());
    EXPECT_FALSE(form.DeviceSession().DeviceReady());
    EXPECT_FALSE(form.FramesStopped());
    EXPECT_EQ(form.CurrentRenderThread(), nullptr);
    EXPECT_EQ(form.DeviceSession().DirectDrawObject(), nullptr);
    EXPECT_EQ(form.DeviceSession().Device(), nullptr);
    ASSERT_NE(form.Scene(), nullptr);
    EXPECT_EQ(form.PainterSet().PainterCount(), 6u) << "the registry's five, then the colour scale";
    // The four secondary windows belong to the form.
    const formlib::TComponent *windows[] = {form.ClipForm, form.CoordSystemDialog, form.PainterSelectForm,
                                            form.BarDisplayer};
    for (const formlib::TComponent *w : windows) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Owner(), &form);
    }
    // The described menu is bound to the published fields.
    for (const formlib::TComponent *c : std::vector<const formlib::TComponent *>{
             form.MainMenu, form.MenuTransform, form.Settings, form.MenuTResetAllTransformations, form.MenuTResetRotate,
             form.MenuFile, form.MenuSavescreenshot, form.ScreenShotSaveDialog, form.ClipBar, form.CoordSystem,
             form.PaintBar, form.ShowSelInfo})
        EXPECT_NE(c, nullptr);
    EXPECT_EQ(form.CoordSystem->ShortCut, 49235);
    EXPECT_EQ(form.ScreenShotSaveDialog->DefaultExt, "bmp");
    // OnCreate loaded the three cursors of the runnable folder into their slots (an empty slot is the arrow).
    for (int slot : {crRotate, crZoom, crPick})
        EXPECT_NE(formlib::Screen().Cursor(slot), LoadCursor(nullptr, IDC_ARROW)) << slot;
}

const struct {
    const wchar_t *file;
    int slot;
} kCursorFiles[] = {{L"Cursors\\rotate.cur", crRotate}, {L"Cursors\\zoom.cur", crZoom}, {L"Cursors\\pick.cur", crPick}};

// The hot spot a cursor file gives its first image.
std::pair<DWORD, DWORD> HotSpot(const std::wstring &file) {
    unsigned char header[14] = {};
    DWORD read = 0;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ReadFile(h, header, sizeof header, &read, nullptr);
        CloseHandle(h);
    }
    return {header[10] | header[11] << 8, header[12] | header[13] << 8};
}

// A registered folder of any length the library's other files load from: the three cursors load from its
// Cursors folder too. Long names have short forms that fit; a folder of 8.3 names has none, which the folders
// message says, and its cursors have paths beyond MAX_PATH. Made through prefixed paths, as they pass MAX_PATH.
TEST_F(MainFormTest, CursorsLoadFromALongRegisteredFolder) {
    const std::wstring runnable = FullPath(TestProgramFolder() + "..\\runnable\\");
    const std::string before[] = {WorkingDirectory, CursorsFolder, PaintersFolder};
    const std::vector<std::string> tooLong = {
        std::string(kFoldersMessage) + "\n" CUBRIX_WORKING_DIRECTORY_VALUE
                                       " is too long: its files would have paths of more than 259 characters"};
    const struct {
        size_t length;
        const wchar_t *part;
        bool shortForm;
    } cases[] = {{246, L"a_quite_long_folder_name", true}, {395, L"a_quite_long_folder_name", true},
                 {246, L"abcdefgh", false},                {395, L"abcdefgh", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.shortForm ? " characters of long names" : " characters of 8.3 names"));
        std::wstring folder = FullPath(TestProgramFolder()) + L"curfold\\";
        while (folder.size() < c.length) folder += std::wstring(c.part) + L"\\";
        folder.resize(c.length - 1);
        if (folder.back() == L'\\') folder.back() = L'x';
        folder += L'\\';
        ASSERT_EQ(folder.size(), c.length);
        const std::wstring prefixed = L"\\\\?\\" + folder;
        for (size_t at = prefixed.find(L'\\', 7); at != std::wstring::npos; at = prefixed.find(L'\\', at + 1))
            CreateDirectoryW(prefixed.substr(0, at).c_str(), nullptr);
        CreateDirectoryW((prefixed + L"Cursors").c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((runnable + L"d3dx.dll").c_str(), (prefixed + L"d3dx.dll").c_str(), FALSE));
        for (const auto &cursor : kCursorFiles)
            ASSERT_TRUE(CopyFileW((runnable + cursor.file).c_str(), (prefixed + cursor.file).c_str(), FALSE));
        ScopedRegistryValue registered(HKEY_CURRENT_USER, CUBRIX_FOLDERS_KEY, CUBRIX_WORKING_DIRECTORY_VALUE);
        ASSERT_TRUE(registered.Set(REG_SZ, folder.c_str(), static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))));
        // Answered by the fixture's watcher, which the end of the test compares.
        if (!c.shortForm) expectedBoxes_.insert(expectedBoxes_.end(), tooLong.begin(), tooLong.end());
        ReadFolders();
        for (int slot : {crRotate, crZoom, crPick}) formlib::Screen().SetCursor(slot, nullptr);
        Make();
        for (const auto &cursor : kCursorFiles) {
            // The file's own hot spot, which the arrow of an empty slot does not have.
            ICONINFO info = {};
            ASSERT_TRUE(GetIconInfo(formlib::Screen().Cursor(cursor.slot), &info)) << cursor.file;
            if (info.hbmMask) DeleteObject(info.hbmMask);
            if (info.hbmColor) DeleteObject(info.hbmColor);
            EXPECT_EQ(info.fIcon, FALSE);
            EXPECT_EQ(std::make_pair(info.xHotspot, info.yHotspot), HotSpot(runnable + cursor.file))
                << WorkingDirectory << cursor.file;
        }
        Destroy();
    }
    WorkingDirectory = before[0];
    CursorsFolder = before[1];
    PaintersFolder = before[2];
}

TEST_F(MainFormTest, StartUpPainterIsTheFirstExactMatchOfTheStoredName) {
    struct Case {
        const char *name;
        bool (*store)(ScopedRegistryValue &);
        int32_t index;
    } cases[] = {
        {"nothing stored", [](ScopedRegistryValue &) { return true; }, 0},
        {"a plug-in's name", [](ScopedRegistryValue &v) { return v.SetString("Second painter"); }, 2},
        {"the name in other case", [](ScopedRegistryValue &v) { return v.SetString("second painter"); }, 0},
        {"a name nobody has", [](ScopedRegistryValue &v) { return v.SetString("Gone painter"); }, 0},
        {"two painters of that name", [](ScopedRegistryValue &v) { return v.SetString("Twin"); }, 3},
        {"a number instead of a name", [](ScopedRegistryValue &v) { return v.SetDword(2); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stored_.Remove();
        ASSERT_TRUE(c.store(stored_));
        const std::string before = StoredActivePainter();
        TView &form = Make();
        EXPECT_EQ(form.PainterSet().ActivePainterIndex(), c.index);
        EXPECT_EQ(ScenePainter(form), form.PainterSet().Painter(c.index));
        EXPECT_EQ(StoredActivePainter(), before) << "the choice is not written back";
        form_.reset();
    }
}

TEST_F(MainFormTest, MessageMapKeepsSizeFromTheFormLibraryAndPassesMouseMoves) {
    TView &form = Shown();
    int resized = 0, moved = 0;
    form.OnResize = [&](formlib::TComponent *) { ++resized; };
    form.OnMouseMove = [&](formlib::TComponent *, formlib::TShiftState, int, int) { ++moved; };
    Size(form, SIZE_RESTORED);
    SendMessageA(form.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(moved, 1);
}

TEST_F(MainFormTest, SizeMessagesRemakeTheDeviceAndMinimisingDropsIt) {
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    ASSERT_NE(form.CurrentRenderThread(), nullptr);
    EXPECT_FALSE(form.DeviceSession().FirstSetupPending());
    EXPECT_EQ(form.DrawFrame(), D3D_OK);
    D3DVIEWPORT7 viewport = {};
    form.DeviceSession().Device()->GetViewport(&viewport);
    EXPECT_EQ(static_cast<int>(viewport.dwWidth), form.ClientWidth());
    EXPECT_EQ(static_cast<int>(viewport.dwHeight), form.ClientHeight());

    Size(form, SIZE_MINIMIZED);
    EXPECT_FALSE(form.DeviceSession().DeviceReady());
    EXPECT_EQ(form.CurrentRenderThread(), nullptr);
    EXPECT_EQ(form.DeviceSession().Device(), nullptr);
    EXPECT_EQ(form.DeviceSession().PrimarySurface(), nullptr);
    EXPECT_NE(form.DeviceSession().DirectDrawObject(), nullptr) << "kept for the restoration";
    EXPECT_EQ(form.DrawFrame(), E_FAIL);

    // A change while the device is down stays in the camera and reaches the next device.
    D3DMATRIX mirrored = form.Camera().CoordSystem();
    mirrored._11 = -1.0f;
    form.Camera().SetCoordSystem(mirrored);

    Size(form, SIZE_RESTORED);
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    EXPECT_NE(form.CurrentRenderThread(), nullptr);
    D3DMATRIX world = {};
    form.DeviceSession().Device()->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    EXPECT_EQ(world._11, -1.0f);
    EXPECT_TRUE(SameMatrix(world, form.Camera().World()));
}

TEST_F(MainFormTest, ThePainterGetsEachDeviceAndGivesItBack) {
    ASSERT_TRUE(stored_.SetString("First painter"));
    TView &form = Shown();
    ASSERT_EQ(form.PainterSet().ActivePainterIndex(), 1);
    ASSERT_EQ(gFirst.events.size(), 1u);
    EXPECT_TRUE(gFirst.events[0].attach);
    EXPECT_EQ(gFirst.events[0].device, form.DeviceSession().Device());
    IDirect3DDevice7 *device = form.DeviceSession().Device();
    Size(form, SIZE_MINIMIZED);
    ASSERT_EQ(gFirst.events.size(), 2u);
    EXPECT_FALSE(gFirst.events[1].attach);
    EXPECT_EQ(gFirst.events[1].device, device);
    Destroy();  // destroying a form without a device gives nothing back again
    EXPECT_EQ(gFirst.events.size(), 2u);
}

TEST_F(MainFormTest, DestroyingAReadyFormGivesTheDeviceBackAndReleasesAll) {
    ASSERT_TRUE(stored_.SetString("First painter"));
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    IDirect3DDevice7 *device = form.DeviceSession().Device();
    form_.reset();
    ASSERT_EQ(gFirst.events.size(), 2u);
    EXPECT_FALSE(gFirst.events[1].attach);
    EXPECT_EQ(gFirst.events[1].device, device);
}

TEST_F(MainFormTest, ActivatingAPainterRemakesTheDeviceAndStoresTheName) {
    ASSERT_TRUE(stored_.SetString("no such painter"));  // the product key must exist: the choice is written without creating it
    TView &form = Shown();
    ASSERT_TRUE(form.DeviceSession().DeviceReady());
    form.ActivatePainter(2);
    EXPECT_EQ(form.PainterSet().ActivePainterIndex(), 2);
    EXPECT_EQ(ScenePainter(form), &gSecond);
    EXPECT_TRUE(form.DeviceSession().DeviceReady());
    ASSERT_EQ(gSecond.events.size(), 1u);
    EXPECT_TRUE(gSecond.events[0].attach);
    EXPECT_EQ(gSecond.events[0].device, form.DeviceSession().Device());
    EXPECT_EQ(StoredActivePainter(), "Second painter");
    // The same painter again goes through it all: detach, attach, write.
    ASSERT_TRUE(stored_.SetString("overwritten"));
    form.ActivatePainter(2);
    ASSERT_EQ(gSecond.events.size(), 3u);
    EXPECT_FALSE(gSecond.events[1].attach);
    EXPECT_TRUE(gSecond.events[2].attach);
    EXPECT_EQ(StoredActivePainter(), "Second painter");
}

TEST_F(MainFormTest, HidingTheFormHidesTheInformationWindow) {
    TView &form = Shown();
    form.BarDisplayer->Show();
    ASSERT_TRUE(IsWindowVisible(form.BarDisplayer->Handle()));
    form.Hide();
    TestWindow::Pump();
    EXPECT_FALSE(IsWindowVisible(form.BarDisplayer->Handle()));
    EXPECT_TRUE(form.DeviceSession().DeviceReady()) << "the device stays while hidden";
}

TEST_F(MainFormTest, FailedFirstSetUpIsReportedAndLaterSizesTryARestoration) {
    const GraphicsBinding saved = Graphics;
    Graphics.DirectDrawCreateEx = nullptr;
    TView &form = Shown();
    Graphics = saved;
    ASSERT_TRUE(boxes_.WaitForCount(1, 10000));
    EXPECT_FALSE(form.DeviceSession().DeviceReady());
    EXPECT_FALSE(form.DeviceSession().FirstSetupPending());
    EXPECT_NE(form.CurrentRenderThread(), nullptr) << "the thread runs also after a failed set-up";
    EXPECT_EQ(form.DrawFrame(), E_FAIL);
    Size(form, SIZE_RESTORED);
    ASSERT_TRUE(boxes_.WaitForCount(2, 10000));
    EXPECT_FALSE(form.DeviceSession().DeviceReady());
    expectedBoxes_ = {"TMainaForm::TMainForm:Unable to initialize 3D Environment", "Failed to restore device"};
}

// Runs as view_main_form_depth8_test, on the 8-bit X display: the refused set-up gives back the surfaces it
// had made and keeps the DirectDraw and Direct3D objects for the restorations.
TEST_F(MainFormTest, EightBitDisplayFailsTheSetUpAndReleasesWhatItMade) {
    if (!std::getenv("CUBRIX_VIEW_ON_DEPTH8")) GTEST_SKIP() << "runs as view_main_form_depth8_test";
    TView &form = Shown();
    ASSERT_TRUE(boxes_.WaitForCount(1, 10000));
    EXPECT_FALSE(form.DeviceSession().DeviceReady());
    EXPECT_NE(form.DeviceSession().DirectDrawObject(), nullptr);
    EXPECT_NE(form.DeviceSession().Direct3DObject(), nullptr);
    EXPECT_EQ(form.DeviceSession().PrimarySurface(), nullptr);
    EXPECT_EQ(form.DeviceSession().BackSurface(), nullptr);
    EXPECT_EQ(form.DeviceSession().Device(), nullptr);
    EXPECT_EQ(form.DrawFrame(), E_FAIL);
    Size(form, SIZE_RESTORED);
    ASSERT_TRUE(boxes_.WaitForCount(2, 10000));
    EXPECT_EQ(form.DeviceSession().PrimarySurface(), nullptr);
    EXPECT_EQ(form.DeviceSession().BackSurface(), nullptr);
    expectedBoxes_ = {"TMainaForm::TMainForm:Unable to initialize 3D Environment", "Failed to restore device"};
}

}  // namespace
