// The wheel, the keys and the preset views on a main form made as the library makes it, with a real device:
// where the camera's world and the device's view and projection put the bars after each, the limit that keeps
// every zoom in front of the nearest bar, and the preset keys through the real keyboard.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/coord_system.h"
#include "tests/harness/live_view.h"
#include "tests/harness/matrix.h"
#include "tests/view/view_projection.h"
#include "view/camera.h"

using namespace harness;

namespace {

// Far from the origin, tens of units in size; the second stands out of the first along z.
const std::vector<harness::Bar> kBars = {{1000, 2000, -5, 1030, 2010, 5, 100}, {1040, 1990, 0, 1060, 2030, 20, 900}};
// Their drawn bounds: x 1000..1060, y 1990..2030, z -5..20.
const double kLo[3] = {1000, 1990, -5}, kHi[3] = {1060, 2030, 20};
const double kPi = 3.14159265358979323846;

class NavigationSteps : public LiveFormView {
protected:
    void SetUp() override {
        LiveFormView::SetUp();
        if (HasFatalFailure()) return;
        harness::Import(form_, kBars);
        ShowForm();
    }
    ScreenPoint Project(double x, double y, double z) { return ProjectInView(*form_, x, y, z); }
    // A corner of the drawn bounds, 0 to 7.
    ScreenPoint Corner(int i) {
        return Project(i & 1 ? kHi[0] : kLo[0], i & 2 ? kHi[1] : kLo[1], i & 4 ? kHi[2] : kLo[2]);
    }
    // The least view depth of the two bars' corners.
    double NearestDepth() {
        double nearest = HUGE_VAL;
        for (const harness::Bar &b : kBars)
            for (int i = 0; i < 8; ++i)
                nearest = std::fmin(nearest, Project(i & 1 ? b.maxX : b.minX, i & 2 ? b.maxY : b.minY,
                                                     i & 4 ? b.maxZ : b.minZ).w);
        return nearest;
    }
    // The drawn bars' size in view units: their diagonal scaled by the fit.
    double Size() const {
        const double d = std::sqrt((kHi[0] - kLo[0]) * (kHi[0] - kLo[0]) + (kHi[1] - kLo[1]) * (kHi[1] - kLo[1]) +
                                   (kHi[2] - kLo[2]) * (kHi[2] - kLo[2]));
        return d * form_->Camera().FitMatrix()._11;
    }
    // A real WM_MOUSEWHEEL at client (x, y), which carries screen coordinates.
    void WheelAt(int x, int y, int delta, WPARAM keys = 0) {
        POINT p{x, y};
        ClientToScreen(hwnd_, &p);
        SendMessageA(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                     MAKELPARAM(p.x, p.y));
    }
    void Key(WPARAM vk) { SendMessageA(hwnd_, WM_KEYDOWN, vk, 1); }
    void Type(char c) { SendMessageA(hwnd_, WM_CHAR, static_cast<unsigned char>(c), 1); }
    void Fit() {
        form_->MenuTResetAllTransformations->Click();
        form_->MenuTFitToBars->Click();
    }
    RECT Client() const {
        RECT r{};
        GetClientRect(hwnd_, &r);
        return r;
    }
};

TEST_F(NavigationSteps, TheWheelZoomsTowardsThePointerByATenthOfTheBarsSizePerNotch) {
    const RECT client = Client();
    const struct {
        const char *name;
        int x, y, delta;
    } cases[] = {
        {"a notch forward at the centre", client.right / 2, client.bottom / 2, WHEEL_DELTA},
        {"a notch forward over the upper left", client.right / 4, client.bottom / 3, WHEEL_DELTA},
        {"half a notch forward over the right", client.right * 3 / 4, client.bottom / 2, WHEEL_DELTA / 2},
        {"two notches back over the lower right", client.right * 2 / 3, client.bottom * 3 / 4, -2 * WHEEL_DELTA},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fit();
        const D3DMATRIX before = form_->Camera().World();
        const double step = 0.1 * Size() * c.delta / WHEEL_DELTA;
        ScreenPoint was[8];
        for (int i = 0; i < 8; ++i) was[i] = Corner(i);
        WheelAt(c.x, c.y, c.delta);
        for (int i = 0; i < 8; ++i) {
            const ScreenPoint now = Corner(i);
            // Every point comes nearer by the step; its offset from the pointer grows as its depth shrinks.
            EXPECT_NEAR(now.w, was[i].w - step, 1e-3) << "corner " << i;
            const double scale = was[i].w / now.w;
            EXPECT_NEAR(now.x - c.x, (was[i].x - c.x) * scale, 0.05) << "corner " << i;
            EXPECT_NEAR(now.y - c.y, (was[i].y - c.y) * scale, 0.05) << "corner " << i;
        }
        // The same turn back gives the view back.
        WheelAt(c.x, c.y, -c.delta);
        ExpectMatrixNear(form_->Camera().World(), before, 1e-4f);
    }
}

TEST_F(NavigationSteps, AZoomStopsBeforeTheNearestBarAndThePictureStaysFull) {
    const RECT client = Client();
    const int cx = client.right / 2, cy = client.bottom / 2;
    const struct {
        const char *name;
        std::function<void()> zoomIn;
    } cases[] = {
        {"sixty wheel notches over the first bar's front", [&] {
             const ScreenPoint bar = Project(1015, 2005, -5);
             for (int i = 0; i < 60; ++i) WheelAt(int(std::lround(bar.x)), int(std::lround(bar.y)), WHEEL_DELTA);
         }},
        {"forty presses of +", [&] { for (int i = 0; i < 40; ++i) Type('+'); }},
        // Ctrl: 100 times as far, 70 units for 50 pixels: far behind the viewer without the limit.
        {"a right drag down with Ctrl", [&] {
             Move(0, cx, cy);
             SendMessageA(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, MAKELPARAM(cx, cy));
             for (int y = cy; y <= cy + 50; y += 10) Move(formlib::ssRight | formlib::ssCtrl, cx, y);
             SendMessageA(hwnd_, WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(cx, cy + 50));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fit();
        ASSERT_GT(NearestDepth(), 2.0) << "a fit keeps the bars well in front";
        c.zoomIn();
        EXPECT_NEAR(NearestDepth(), TCamera::kNearestStop, 0.01) << "stopped at the nearest bar, not before";
        ClientPicture picture;
        EXPECT_TRUE(WaitForPicture([](const ClientPicture &p) {
            return p.CountNonBlack(p.Fraction(0, 0, 1, 1)) > p.Width() * p.Height() / 4;
        }, &picture)) << "the near bar fills the view; lit: " << picture.CountNonBlack(picture.Fraction(0, 0, 1, 1));
        // More of the same changes nothing; the way back is open.
        const D3DMATRIX stopped = form_->Camera().World();
        WheelAt(cx, cy, WHEEL_DELTA);
        Type('+');
        ExpectMatrixNear(form_->Camera().World(), stopped, 1e-4f);
        Type('-');
        EXPECT_NEAR(NearestDepth(), TCamera::kNearestStop + 0.1 * Size(), 1e-3);
    }
}

TEST_F(NavigationSteps, AZoomTowardsTheGapBetweenTheBarsStopsWhileABarIsStillInSight) {
    Fit();
    // Between the bars (x 1030 to 1040), at the second one's front.
    const ScreenPoint gap = Project(1035, 2010, 0);
    const double depth = gap.w;
    for (int i = 0; i < 60; ++i) WheelAt(int(std::lround(gap.x)), int(std::lround(gap.y)), WHEEL_DELTA);
    EXPECT_LT(Project(1035, 2010, 0).w, depth / 2) << "it came nearer";
    EXPECT_GE(NearestDepth(), TCamera::kNearestStop - 1e-3);
    ClientPicture picture;
    EXPECT_TRUE(WaitForPicture([](const ClientPicture &p) { return p.CountNonBlack(p.Fraction(0.1, 0.1, 0.9, 0.9)) > 0; },
                               &picture))
        << "a bar shows in the middle of the view";
    // At the last bar in sight the wheel goes no further.
    const D3DMATRIX stopped = form_->Camera().World();
    WheelAt(int(std::lround(gap.x)), int(std::lround(gap.y)), WHEEL_DELTA);
    ExpectMatrixNear(form_->Camera().World(), stopped, 1e-4f);
}

// The data's axes as the screen shows them after a preset: the rows of C · R.
enum Dir { Right, Left, Up, Down, Into, OutOf };
const char *const kDirNames[] = {"right", "left", "up", "down", "into the screen", "out of the screen"};
Dir DirOf(float x, float y, float z) {
    if (x > 0.5f) return Right;
    if (x < -0.5f) return Left;
    if (y > 0.5f) return Up;
    if (y < -0.5f) return Down;
    return z > 0 ? Into : OutOf;
}

struct PresetCase {
    const char *name;
    int32_t codes[3];           // the coordinate system: the screen direction of X, Y and Z
    Dir expected[5][3];         // per preset (above, north, east, south, west): where X, Y and Z show
};

const PresetCase kPresetCases[] = {
    // The choice for data with X east, Y north and Z up: every view shows the map unmirrored.
    {"X right, Y into the screen, Z up", {dirRight, dirInto, dirUp},
     {{Right, Up, OutOf}, {Left, OutOf, Up}, {OutOf, Right, Up}, {Right, Into, Up}, {Into, Left, Up}}},
    // The view's first choice mirrors such data; the presets keep the mirror.
    {"X right, Y up, Z into the screen", {dirRight, dirUp, dirInto},
     {{Left, Up, OutOf}, {Right, OutOf, Up}, {OutOf, Left, Up}, {Left, Into, Up}, {Into, Right, Up}}},
    // Depths: Z drawn downwards makes -Z the side above.
    {"X right, Y into the screen, Z down", {dirRight, dirInto, dirDown},
     {{Right, Up, Into}, {Left, OutOf, Down}, {OutOf, Right, Down}, {Right, Into, Down}, {Into, Left, Down}}},
};

TEST_F(NavigationSteps, PresetViewsShowTheDataFromEachSideInTheCoordinateSystemInUseAndFitIt) {
    formlib::TMenuItem *const presets[5] = {form_->MenuTViewAbove, form_->MenuTViewNorth, form_->MenuTViewEast,
                                            form_->MenuTViewSouth, form_->MenuTViewWest};
    for (const PresetCase &c : kPresetCases) {
        SCOPED_TRACE(c.name);
        form_->Camera().MapAxes(c.codes);
        for (int p = 0; p < 5; ++p) {
            SCOPED_TRACE(presets[p]->Caption);
            // From a zoomed, turned and panned view.
            form_->Camera().SetRotation(Turn(1, 2, 3, 0.7));
            WheelAt(10, 10, 3 * WHEEL_DELTA);
            presets[p]->Click();
            const D3DMATRIX shown = Multiply(form_->Camera().CoordSystem(), form_->Camera().Rotation());
            const float *e = &shown._11;
            for (int axis = 0; axis < 3; ++axis) {
                const Dir d = DirOf(e[axis * 4], e[axis * 4 + 1], e[axis * 4 + 2]);
                EXPECT_EQ(kDirNames[d], std::string(kDirNames[c.expected[p][axis]])) << "axis " << "XYZ"[axis];
                const float len = e[axis * 4] * e[axis * 4] + e[axis * 4 + 1] * e[axis * 4 + 1] + e[axis * 4 + 2] * e[axis * 4 + 2];
                EXPECT_NEAR(len, 1.0f, 1e-5f);
            }
            // Fitted at that turn: every corner of the drawn bars in the picture, the zoom and the pan undone.
            EXPECT_TRUE(IsIdentityMatrix(form_->Camera().Zoom()));
            EXPECT_TRUE(IsIdentityMatrix(form_->Camera().PanMatrix()));
            for (int i = 0; i < 8; ++i) {
                const ScreenPoint s = Corner(i);
                EXPECT_LE(std::fabs(s.ndcX), 1.0) << "corner " << i;
                EXPECT_LE(std::fabs(s.ndcY), 1.0) << "corner " << i;
            }
        }
    }
}

TEST_F(NavigationSteps, TheNumberKeysTakeThePresetViewsThroughTheKeyboard) {
    const PresetCase &c = kPresetCases[0];
    form_->Camera().MapAxes(c.codes);
    const char keys[5] = {'1', '2', '3', '4', '5'};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(std::string("key ") + keys[p]);
        auto shows = [&] {
            Pump();
            const D3DMATRIX m = Multiply(form_->Camera().CoordSystem(), form_->Camera().Rotation());
            return DirOf(m._11, m._12, m._13) == c.expected[p][0] && DirOf(m._21, m._22, m._23) == c.expected[p][1] &&
                   DirOf(m._31, m._32, m._33) == c.expected[p][2];
        };
        form_->Camera().SetRotation(Turn(1, 2, 3, 0.7));
        EXPECT_TRUE(SendUntilShown(std::string(1, keys[p]).c_str(), [&] { PressKey(hwnd_, keys[p]); }, shows))
            << WhoHasTheInput(hwnd_);
    }
}

TEST_F(NavigationSteps, ArrowKeysTurnByFifteenDegreesAsADragWouldAndPlusAndMinusZoom) {
    const float step = static_cast<float>(15 * kPi / 180);
    const struct {
        WPARAM key;
        D3DMATRIX turn;
        double dx, dy;  // where the front of the bars goes on the screen
    } cases[] = {
        {VK_RIGHT, Turn(0, -1, 0, step), +1, 0},
        {VK_LEFT, Turn(0, 1, 0, step), -1, 0},
        {VK_UP, Turn(1, 0, 0, step), 0, -1},
        {VK_DOWN, Turn(-1, 0, 0, step), 0, +1},
    };
    // The middle of the bars' front face (towards the viewer, low z).
    const double front[3] = {1030, 2010, -5};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        Fit();
        const ScreenPoint was = Project(front[0], front[1], front[2]);
        Key(c.key);
        ExpectMatrixNear(form_->Camera().Rotation(), c.turn, 1e-5f);
        const ScreenPoint now = Project(front[0], front[1], front[2]);
        EXPECT_GT((now.x - was.x) * c.dx + (now.y - was.y) * c.dy, 5.0) << "the front moves with the arrow";
        // A full turn in 24 steps.
        for (int i = 1; i < 24; ++i) Key(c.key);
        ExpectMatrixNear(form_->Camera().Rotation(), Identity(), 1e-4f);
    }
    Fit();
    const D3DMATRIX fitted = form_->Camera().World();
    const double depth = Project(1030, 2010, 7.5).w;
    Type('+');
    EXPECT_NEAR(Project(1030, 2010, 7.5).w, depth - 0.1 * Size(), 1e-3) << "+ comes a notch nearer at the centre";
    Type('=');
    EXPECT_NEAR(Project(1030, 2010, 7.5).w, depth - 0.2 * Size(), 1e-3) << "= is the + key unshifted";
    Type('-');
    Type('-');
    ExpectMatrixNear(form_->Camera().World(), fitted, 1e-4f);
}

}  // namespace
