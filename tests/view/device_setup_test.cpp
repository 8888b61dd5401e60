// Device set-up and release on a real window, the texture filter choice, the refused 8-bit display (run as
// its own ctest entry on the 8-bit X display) and one frame copied onto the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/d3d_context.h"
#include "runtime/graphics_binding.h"
#include "painters/default_painter.h"
#include "painters/painter_registry.h"
#include "runtime/folders.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"
#include "view/d3d_init.h"
#include "view/scene_frame.h"
#include "tests/harness/state_recording_device.h"
#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"

using namespace harness;

namespace {

class DeviceSetup : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The binding is global to the process, so it is made once for the suite and skipped if
        // something has already made it.
        if (!DirectDrawBound()) BindDirectDraw();
    }
    // A fatal failure here keeps the test body from running against an unbound DirectDraw.
    void SetUp() override { ASSERT_TRUE(DirectDrawBound()); }
};

// ---- texture filter choice --------------------------------------------------------------------------------

std::vector<StateCall> FixedRenderStates() {
    // The order is part of the expectation, because the recorded calls are compared position by
    // position.
    return {
        {StateCall::RenderState, 0, D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
        {StateCall::RenderState, 0, D3DRENDERSTATE_ALPHABLENDENABLE, TRUE},
        {StateCall::RenderState, 0, D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCCOLOR},
        {StateCall::RenderState, 0, D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCCOLOR},
        {StateCall::RenderState, 0, D3DRENDERSTATE_SPECULARENABLE, TRUE},
    };
}

// The zero is the texture stage; the filters are expected on the first stage alone.
StateCall Stage0(DWORD state, DWORD value) { return {StateCall::TextureStageState, 0, state, value}; }

TEST(RenderStates, FilterChoiceFollowsTheTriangleCaps) {
    // Both masks offer linear as well as anisotropic, so the "anisotropic" case proves a
    // preference and not just the lack of a choice.
    const DWORD mag = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    const DWORD min = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC;
    // The first match decides: mip linear, then mip point, then anisotropic, then linear. A mip
    // filter ends the choice, with no mag or min call after it. At the linear level the two are
    // set independently, so a device with linear min alone gets one call, and one with no caps
    // gets none.
    struct Case {
        const char *name;
        DWORD caps;
        std::vector<StateCall> filters;
    } cases[] = {
        {"mip linear wins over all", D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MIPFPOINT | mag | min,
         {Stage0(D3DTSS_MIPFILTER, D3DTFP_LINEAR)}},
        {"mip point", D3DPTFILTERCAPS_MIPFPOINT | mag | min, {Stage0(D3DTSS_MIPFILTER, D3DTFP_POINT)}},
        {"anisotropic", mag | min,
         {Stage0(D3DTSS_MAGFILTER, D3DTFG_ANISOTROPIC), Stage0(D3DTSS_MINFILTER, D3DTFN_ANISOTROPIC)}},
        {"linear mag and min", D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MINFLINEAR,
         {Stage0(D3DTSS_MAGFILTER, D3DTFG_LINEAR), Stage0(D3DTSS_MINFILTER, D3DTFN_LINEAR)}},
        {"linear min only", D3DPTFILTERCAPS_MINFLINEAR, {Stage0(D3DTSS_MINFILTER, D3DTFN_LINEAR)}},
        {"nothing", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StateRecordingDevice device(c.caps);
        EXPECT_EQ(SetUpRenderStates(&device), D3D_OK);
        std::vector<StateCall> expected = FixedRenderStates();
        expected.insert(expected.end(), c.filters.begin(), c.filters.end());
        // Stops on a length mismatch, because the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(device.states.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(device.states[i] == expected[i])
                << "state " << device.states[i].state << " = " << device.states[i].value;
        }
    }
}

// ---- set-up and release on a real window --------------------------------------------------------------

// Where the device puts a point of the world through its transforms and viewport; sx = -1 when it cannot say.
D3DTLVERTEX Projected(Environment &env, const D3DVECTOR &point) {
    D3DTLVERTEX out = {};
    out.sx = -1;
    D3DVERTEXBUFFERDESC desc = {sizeof desc, D3DVBCAPS_SYSTEMMEMORY, D3DFVF_XYZ, 1};
    IDirect3DVertexBuffer7 *source = nullptr, *destination = nullptr;
    void *data = nullptr;
    if (SUCCEEDED(env.d3d->CreateVertexBuffer(&desc, &source, 0)) &&
        SUCCEEDED(source->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, nullptr))) {
        *static_cast<D3DVECTOR *>(data) = point;
        source->Unlock();
        desc.dwFVF = D3DFVF_TLVERTEX;
        if (SUCCEEDED(env.d3d->CreateVertexBuffer(&desc, &destination, 0)) &&
            SUCCEEDED(destination->ProcessVertices(D3DVOP_TRANSFORM, 0, 1, source, 0, env.device,
                                                   D3DPV_DONOTCOPYDATA)) &&
            SUCCEEDED(destination->Lock(DDLOCK_WAIT | DDLOCK_READONLY, &data, nullptr))) {
            out = *static_cast<const D3DTLVERTEX *>(data);
            destination->Unlock();
        }
    }
    if (destination) destination->Release();
    if (source) source->Release();
    return out;
}

TEST_F(DeviceSetup, EnvironmentComesUpWithTheFixedSettingsAndReleasesToZero) {
    TestWindow window(240, 180);
    Environment env;
    ASSERT_EQ(env.Create(window.handle()), D3D_OK);
    ASSERT_TRUE(env.ddraw && env.d3d && env.primary && env.back && env.device);

    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(env.back->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 240u);
    EXPECT_EQ(desc.dwHeight, 180u);
    IDirectDrawClipper *clipper = nullptr;
    EXPECT_EQ(env.primary->GetClipper(&clipper), DD_OK);
    if (clipper) {
        HWND clipWindow = nullptr;
        clipper->GetHWnd(&clipWindow);
        EXPECT_EQ(clipWindow, window.handle());
        clipper->Release();
    }

    D3DVIEWPORT7 viewport = {};
    ASSERT_EQ(env.device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.dwX, 0u);
    EXPECT_EQ(viewport.dwWidth, 240u);
    EXPECT_EQ(viewport.dwHeight, 180u);
    EXPECT_EQ(viewport.dvMaxZ, 1.0f);

    DWORD value = 99;
    env.device->GetRenderState(D3DRENDERSTATE_ZENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DZB_FALSE));
    env.device->GetRenderState(D3DRENDERSTATE_SRCBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_SRCCOLOR));

    D3DLIGHT7 light = {};
    ASSERT_EQ(env.device->GetLight(0, &light), D3D_OK);
    uint32_t thetaBits = 0;
    std::memcpy(&thetaBits, &light.dvTheta, sizeof thetaBits);
    EXPECT_EQ(thetaBits, 0x3F05F92Du);
    EXPECT_EQ(light.dltType, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(light.dcvAmbient.r, 0.8f);
    BOOL enabled = FALSE;
    env.device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);

    // Where the device shows points of the world: the camera 10 in front of the origin, up on the screen
    // +y, a field of view of 2*atan(1/2) across either side of the client, depth growing away from the eye.
    const struct {
        const char *what;
        D3DVECTOR world;
        float x, y, z;
    } points[] = {
        {"the origin at the centre", {{0}, {0}, {0}}, 120, 90, 0.9f},
        {"5 right at the right edge", {{5}, {0}, {0}}, 240, 90, 0.9f},
        {"5 up at the top edge", {{0}, {5}, {0}}, 120, 0, 0.9f},
        {"10 farther, 5 right, 5 down: halfway to the right and bottom edges", {{5}, {-5}, {10}}, 180, 135, 0.95f},
        {"9 nearer at the near end of the depth", {{0}, {0}, {-9}}, 120, 90, 0.0f},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(p.what);
        const D3DTLVERTEX s = Projected(env, p.world);
        EXPECT_NEAR(s.sx, p.x, 1e-3f);
        EXPECT_NEAR(s.sy, p.y, 1e-3f);
        EXPECT_NEAR(s.sz, p.z, 1e-5f);
    }

    // Release reports 0 only when the device and the DirectDraw object reached a count of zero.
    EXPECT_EQ(env.Release(), D3D_OK);
    EXPECT_TRUE(env.Empty());
}

TEST_F(DeviceSetup, SurfacesAndDeviceAreRemadeOnTheKeptObjects) {
    TestWindow window(160, 120);
    Environment env;
    ASSERT_EQ(env.Create(window.handle()), D3D_OK);
    // Takes down the surfaces and the device but not ddraw and d3d, which the second creation
    // below uses again.
    EXPECT_EQ(ReleaseSurfacesAndDevice(&env.primary, &env.back, &env.device), D3D_OK);
    EXPECT_TRUE(!env.primary && !env.back && !env.device);
    // Another size makes sure the new surfaces are measured afresh and not remade at 160 by 120.
    SetWindowPos(window.handle(), nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER);
    TestWindow::Pump();
    RECT client;
    // SetWindowPos sizes the whole window, borders included, so the client size is asked for and
    // not taken to be 300 by 250. A client rectangle starts at 0, 0, so right and bottom are its
    // width and height.
    GetClientRect(window.handle(), &client);
    ASSERT_EQ(CreateSurfacesAndDevice(window.handle(), env.ddraw, env.d3d, &env.primary, &env.back, &env.device),
              D3D_OK);
    D3DVIEWPORT7 viewport = {};
    env.device->GetViewport(&viewport);
    EXPECT_EQ(viewport.dwWidth, static_cast<DWORD>(client.right));
    EXPECT_EQ(viewport.dwHeight, static_cast<DWORD>(client.bottom));
    EXPECT_EQ(env.Release(), D3D_OK);
}

TEST_F(DeviceSetup, WithoutDirectDrawTheEnvironmentIsRefused) {
    // Graphics is shared by the whole process. It is copied here and put back before the first
    // check, so later tests find the real entry point again.
    const GraphicsBinding saved = Graphics;
    Graphics.DirectDrawCreateEx = nullptr;
    Environment env;
    const HRESULT hr = env.Create(GetDesktopWindow());
    Graphics = saved;
    EXPECT_EQ(hr, E_FAIL);
    // A refusal at the first step leaves nothing behind that would need a release.
    EXPECT_TRUE(env.Empty());
}

// ---- the 8-bit display --------------------------------------------------------------------------------

// Runs as its own ctest entry with DISPLAY set to the 8-bit X display before Wine starts: the X11 driver
// takes DISPLAY from the Unix environment, which a Windows parent cannot change for its child.
TEST_F(DeviceSetup, EightBitDisplayIsRefusedAfterBothSurfaces) {
    // In the ordinary run the display is not 8-bit, so the test skips and does not fail.
    if (!std::getenv("CUBRIX_VIEW_ON_DEPTH8")) GTEST_SKIP() << "runs as view_depth8_test";
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // Guards against a wrongly prepared run: on a deeper display the refusal expected below would
    // have no cause.
    ASSERT_EQ(bits, 8) << "not on the 8-bit display";
    TestWindow window(64, 64);
    Environment env;
    // A failed Create may leave the environment partly filled: the surfaces stay and the device is
    // null. The caller still has to call Release, and that must succeed on the partial set.
    EXPECT_EQ(env.Create(window.handle()), DDERR_INVALIDMODE);
    EXPECT_TRUE(env.primary != nullptr && env.back != nullptr) << "both surfaces come before the depth check";
    EXPECT_EQ(env.device, nullptr);
    EXPECT_EQ(env.Release(), D3D_OK);
}

// ---- one frame ----------------------------------------------------------------------------------------

Colour ScreenPixel(HWND window, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window, &p);
    // The device context of the whole screen shows what really arrived there, hence the conversion
    // to screen coordinates first.
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(nullptr, dc);
    // CLR_INVALID has all bits set, so splitting it into channels would give 255, 255, 255 and
    // pass for white.
    if (c == CLR_INVALID) return {-1, -1, -1};
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// True when a pixel near (x, y) is close to the colour: lines need not land on exact pixels.
bool PixelNear(HWND window, int x, int y, const Colour &colour) {
    // Tries the 3 by 3 block around the point and stops at the first match.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (ColourNear(ScreenPixel(window, x + dx, y + dy), colour, 60)) return true;
    return false;
}

TEST_F(DeviceSetup, FrameDrawsBarsAndAxisCrossOntoTheScreen) {
    TestWindow window(200, 200, 300, 200);
    Environment env;
    ASSERT_EQ(env.Create(window.handle()), D3D_OK);
    IBarPainter *painter = CreateDefaultPainter();
    TExtendedCubrix *scene = CreateCubrix();
    scene->SetPainter(painter);
    painter->AttachDevice(env.device);
    // A 2 × 2 box about the origin: its front face spans the middle fifth of the view.
    BarColumns bars({{-1, -1, -1, 1, 1, 1, 0}});
    ASSERT_EQ(scene->ImportData(bars.Matrix()), 1);
    const D3DMATRIX identity = IdentityMatrix();

    const RECT client = {0, 0, 200, 200};
    // White first, so only a copy to the right place can show the frame's black and colours.
    HDC dc = GetDC(window.handle());
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window.handle(), dc);
    for (int i = 0; i < 250 && !ColourNear(ScreenPixel(window.handle(), 30, 170), {255, 255, 255}, 10); ++i) {
        TestWindow::Pump();
        Sleep(20);
    }
    ASSERT_TRUE(ColourNear(ScreenPixel(window.handle(), 30, 170), {255, 255, 255}, 10));
    const HRESULT hr = DrawSceneFrame(window.handle(), client, env.device, env.primary, env.back, scene, identity);
    painter->DetachDevice(env.device);
    EXPECT_EQ(hr, D3D_OK);

    // The X display receives the window's picture when Wine flushes it; serve messages until it has.
    for (int i = 0; i < 250 && ColourNear(ScreenPixel(window.handle(), 30, 170), {255, 255, 255}, 10); ++i) {
        TestWindow::Pump();
        Sleep(20);
    }
    const Colour centre = ScreenPixel(window.handle(), 100, 100);
    EXPECT_GT(centre.r, 120) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_LT(centre.g, 60);
    EXPECT_TRUE(ColourNear(ScreenPixel(window.handle(), 30, 170), {0, 0, 0}, 10)) << "cleared to black";
    // The cross for 200 × 200: origin (190, 20), X to (200, 20), Y to (190, 10), Z to (200, 10).
    EXPECT_TRUE(PixelNear(window.handle(), 195, 20, {0, 255, 0})) << "green X axis";
    EXPECT_TRUE(PixelNear(window.handle(), 190, 14, {0, 0, 255})) << "blue Y axis";
    EXPECT_TRUE(PixelNear(window.handle(), 195, 15, {255, 0, 0})) << "red Z axis";
    EXPECT_TRUE(ColourNear(ScreenPixel(window.handle(), 180, 30), {0, 0, 0}, 10)) << "nothing beside the cross";

    scene->Release();
    painter->Release();
    EXPECT_EQ(env.Release(), D3D_OK);
}

bool SurfacePixelNear(IDirectDrawSurface7 *surface, int x, int y, const Colour &colour) {
    HDC dc = nullptr;
    // GDI access keeps the surface busy until ReleaseDC, so there is no early return once this has
    // succeeded.
    if (FAILED(surface->GetDC(&dc))) return false;
    bool close = false;
    // Both loops test the flag, so a match ends the search yet still passes through ReleaseDC
    // below.
    for (int dy = -1; dy <= 1 && !close; ++dy)
        for (int dx = -1; dx <= 1 && !close; ++dx) {
            const COLORREF c = GetPixel(dc, x + dx, y + dy);
            close = ColourNear({GetRValue(c), GetGValue(c), GetBValue(c)}, colour, 60);
        }
    surface->ReleaseDC(dc);
    return close;
}

// The cross is drawn after the bars: whatever texture the last bar left bound must not tint it.
TEST_F(DeviceSetup, AxisCrossKeepsItsColoursUnderEveryPainter) {
    PaintersFolder = TestProgramFolder() + "..\\runnable\\Painters\\";
    CreatePainterRegistry(PaintersFolder);
    IBarPainter **painters = nullptr;
    uint32_t count = 0;
    GetPainters(painters, count);
    DestroyPainterRegistry();
    bool textured = false;
    TestWindow window(200, 200, 300, 200);
    Environment env;
    ASSERT_EQ(env.Create(window.handle()), D3D_OK);
    TExtendedCubrix *scene = CreateCubrix();
    BarColumns bars({{-1, -1, -1, 1, 1, 1, 0}});
    ASSERT_EQ(scene->ImportData(bars.Matrix()), 1);
    const D3DMATRIX identity = IdentityMatrix();
    const RECT client = {0, 0, 200, 200};
    for (uint32_t p = 0; p < count; ++p) {
        IBarPainter *painter = painters[p];
        SCOPED_TRACE(painter->GetName());
        painter->AttachDevice(env.device);
        D3DMATERIAL7 material{};
        IDirectDrawSurface7 *texture = nullptr;
        painter->Paint(0, 0, &material, &texture, env.device);
        textured = textured || texture != nullptr;
        scene->SetPainter(painter);
        EXPECT_EQ(DrawSceneFrame(window.handle(), client, env.device, env.primary, env.back, scene, identity,
                                 BarDrawingFor(painter, false)),
                  D3D_OK);
        painter->DetachDevice(env.device);
        // Read where the frame was drawn: the copy on the screen comes when Wine flushes it.
        EXPECT_TRUE(SurfacePixelNear(env.back, 195, 20, {0, 255, 0})) << "green X axis";
        EXPECT_TRUE(SurfacePixelNear(env.back, 190, 14, {0, 0, 255})) << "blue Y axis";
        EXPECT_TRUE(SurfacePixelNear(env.back, 195, 15, {255, 0, 0})) << "red Z axis";
    }
    EXPECT_TRUE(textured) << "a painter with a texture among them";
    scene->Release();
    delete[] painters;
    EXPECT_EQ(env.Release(), D3D_OK);
}

}  // namespace
