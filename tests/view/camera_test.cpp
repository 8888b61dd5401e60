// The camera alone, with no window and no device: the arcball and the zoom as matrix state through the real
// d3dx.dll, the resets, the fit's corners against the device's fixed view and projection, and a new camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "tests/harness/matrix.h"
#include "tests/view/arcball_drag.h"
#include "tests/harness/view_support.h"
#include "runtime/graphics_binding.h"
#include "view/camera.h"
#include "view/d3d_init.h"

using namespace harness;

namespace {

// The main form's outer and client size as it is made.
const TCamera::TWindow kWindow = {518, 357, 502, 298};

// Each test gets a camera with no window or device behind it, and the fixture plays mouse input
// into it through short helpers. The matrices it builds come from the real d3dx.dll, so expected
// values are compared within tolerances except where a reset must be exact.
class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs its drags against
        // an unbound library.
        ASSERT_TRUE(BindRunnableD3DX()) << "no d3dx.dll in ..\\runnable";
        Fresh();
    }
    // Assigning a new TCamera also discards the window size, so SetWindow has to follow at once:
    // the arcball's centre and radius and the zoom's scale all derive from it. Tests call this
    // again midway to measure a drag from a clean start.
    void Fresh() {
        camera_ = TCamera();
        camera_.SetWindow(kWindow);
    }

    // The keys come first here, while TCamera::Move takes them last. Moves matter even with no
    // button held, because the camera starts a drag from the last recorded move.
    void Move(unsigned keys, int x, int y) { camera_.Move(x, y, keys); }
    void LeftDown(int x, int y) { camera_.Press(TCamera::Left, x, y, TCamera::kLeft); }
    void LeftUp() { camera_.Release(TCamera::Left, 0, 0, 0); }
    // The press position is a dummy: a zoom is measured from the last Move, so tests place the
    // mouse with Move(0, x, y) before pressing.
    void RightDown() { camera_.Press(TCamera::Right, 0, 0, TCamera::kRight); }
    void RightUp() { camera_.Release(TCamera::Right, 0, 0, 0); }

    // The arcball's centre and radius: half of the larger outer dimension.
    int CentreX() const { return kWindow.width / 2; }
    // Integer halving: 357 / 2 gives 178, not 178.5. The exact zero expected of the centre's y in
    // the sphere test relies on this.
    int CentreY() const { return kWindow.height / 2; }
    // With an outer size of 518 x 357 the radius is 259 pixels, so the ball reaches past the
    // window's top and bottom. A drag at radius 5000 lies wholly outside it, on the rim.
    float Radius() const { return std::max(kWindow.width, kWindow.height) * 0.5f; }

    // A left drag along a circle of radius r about the ball's centre, from angle a0 to a1 (degrees).
    void DragAlongCircle(double r, double a0, double a1, int steps) {
        // The call below needs its leading "::", since this member hides the shared template of
        // the same name. The template first moves without the button to angle a0, which gives the
        // drag its starting point, and then presses.
        const unsigned left = TCamera::kLeft;
        ::DragAlongCircle(
            CentreX(), CentreY(), r, a0, a1, steps, [&](int x, int y, bool held) { Move(held ? left : 0u, x, y); },
            [&](int x, int y) { LeftDown(x, y); }, [&] { LeftUp(); });
    }

    // Replaced as a whole by Fresh(), so nothing gathered in one part of a test leaks into the
    // next.
    TCamera camera_;
};

// ---- the arcball ----------------------------------------------------------------------------------------

TEST_F(Camera, MapToSphereUsesTheOuterSizeAndPutsFarPointsOnTheRim) {
    // Offsets are given in radii and scaled to pixels: half left is -129.5, rounded to -130, so
    // the pixel is (129, 178) and x becomes 130 / 259 = 0.502. The signs are part of the contract:
    // a point left of the centre has positive x, and one above it has negative y.
    const float k = Radius();
    struct Case {
        const char *name;
        float dx, dy;  // from the outer centre, in units of the radius
        float x, y, z;
    } cases[] = {
        {"centre", 0, 0, 0, 0, 1},
        {"half left", -0.5f, 0, 0.5f, 0, std::sqrt(0.75f)},
        {"0.6 up", 0, -0.6f, 0, -0.6f, 0.8f},
        {"far left", -20, 0, 1, 0, 0},
        {"far below", 0, 20, 0, 1, 0},
        {"far right and up", 20, -20, -std::sqrt(0.5f), -std::sqrt(0.5f), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const D3DXVECTOR3 p = camera_.MapToSphere(CentreX() + static_cast<int>(std::lround(c.dx * k)),
                                                  CentreY() + static_cast<int>(std::lround(c.dy * k)));
        // The point is a whole pixel: within 1.5 pixels of the ball's radius.
        const float tol = 1.5f / k;
        EXPECT_NEAR(p.x, c.x, tol);
        EXPECT_NEAR(p.y, c.y, tol);
        EXPECT_NEAR(p.z, c.z, tol);
        // The mapped point stays on the near half of the sphere and has unit length, even for a
        // mouse 20 radii away. The cross and dot products of the arcball presume unit vectors.
        EXPECT_GE(p.z, 0.0f);
        EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-5f);
    }
    // The centre is the outer one exactly, not the client area's.
    const D3DXVECTOR3 centre = camera_.MapToSphere(CentreX(), CentreY());
    // Compared exactly, because a tolerance could hide a wrong centre. Taking the client area's
    // centre (251, 149) instead would shift x by 8 / 259, about 0.03.
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
}

// Start and end of the arc coincide, so their cross product is zero and gives no axis. The second
// identical move shows that nothing builds up from repeated messages either.
TEST_F(Camera, MoveWithoutChangeTurnsNothing) {
    Move(0, 120, 90);
    LeftDown(120, 90);
    ASSERT_EQ(camera_.Mode(), TCamera::Rotating);
    Move(TCamera::kLeft, 120, 90);
    Move(TCamera::kLeft, 120, 90);
    ExpectMatrixNear(camera_.Rotation(), IdentityMatrix(), 1e-6f);
}

// Opposite vectors are the other case with a zero cross product: the axis is undefined although
// the points are far apart. The result has to be the identity, not a matrix spoilt by normalising
// a zero axis.
TEST_F(Camera, OppositeRimPointsTurnNothing) {
    Move(0, CentreX() + 10000, CentreY());
    LeftDown(0, 0);
    Move(TCamera::kLeft, CentreX() - 10000, CentreY());
    ExpectMatrixNear(camera_.Rotation(), IdentityMatrix(), 1e-5f);
}

// An arcball turns by twice the arc dragged: 90 steps of 1 degree on the rim add up to 180
// degrees, which negates x and y and leaves z alone. The small steps also exercise the gathering
// of many turns, hence the looser tolerance.
TEST_F(Camera, QuarterCircleAlongTheRimIsAHalfTurnAboutTheViewingAxis) {
    DragAlongCircle(5000, 0, 90, 90);
    ExpectMatrixNear(camera_.Rotation(), Rows({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1e-3f);
    EXPECT_EQ(camera_.Mode(), TCamera::Idle);
}

// Here 15 steps of 3 degrees make 45 along the rim and so a 90 degree turn: _11 falls to 0 and _12
// to plus or minus 1. Dragging back continues from the gathered rotation and cancels it.
TEST_F(Camera, EighthCircleIsAQuarterTurnAndTheWayBackTurnsTheOtherWay) {
    DragAlongCircle(5000, 0, 45, 15);
    const D3DMATRIX forth = camera_.Rotation();
    EXPECT_NEAR(forth._11, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(forth._12), 1.0f, 1e-3f);
    EXPECT_NEAR(forth._33, 1.0f, 1e-5f);
    DragAlongCircle(5000, 45, 0, 15);
    ExpectMatrixNear(camera_.Rotation(), IdentityMatrix(), 1e-3f);

    // From a clean camera the backward drag alone must give the opposite sign of _12, which the
    // return to the identity above does not show by itself.
    Fresh();
    DragAlongCircle(5000, 45, 0, 15);
    EXPECT_NEAR(camera_.Rotation()._12, -forth._12, 1e-3f);
}

TEST_F(Camera, StepTurnsAfterTheGatheredRotation) {
    // A half turn about the viewing axis, then a small drag to the left from the centre: the turn about the
    // screen's vertical axis acts after it, so it stays about the viewer's axis.
    DragAlongCircle(5000, 0, 90, 90);
    // Kept as a copy, since the next drag changes the camera's rotation.
    const D3DMATRIX before = camera_.Rotation();
    Move(0, CentreX(), CentreY());
    LeftDown(0, 0);
    Move(TCamera::kLeft, CentreX() - 40, CentreY());
    LeftUp();
    // R · S with S the step alone (measured on a fresh camera).
    const D3DMATRIX gathered = camera_.Rotation();
    Fresh();
    Move(0, CentreX(), CentreY());
    LeftDown(0, 0);
    Move(TCamera::kLeft, CentreX() - 40, CentreY());
    LeftUp();
    const D3DMATRIX step = camera_.Rotation();
    // Zeroed because the loops accumulate into it. Vectors are rows here, so the later turn stands
    // on the right. The order shows: a half turn about z on the left negates the step's _13, while
    // on the right it would negate _31 instead.
    D3DMATRIX expected{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 4; ++i) (&expected._11)[r * 4 + c] += (&before._11)[r * 4 + i] * (&step._11)[i * 4 + c];
    ExpectMatrixNear(gathered, expected, 1e-4f);
    // Guards against an empty comparison: with no step turn at all, both orders would agree. 40 of
    // 259 pixels is an arc of about 8.9 degrees, doubled to 17.8, so _13 is about 0.3 in size.
    EXPECT_GT(std::fabs(step._13), 0.01f) << "the drag turned about the vertical axis";
}

// The last move is at x = 10 and the press at the centre. The stored point must have x = 249 /
// 259, about 0.96; starting from the press would give 0.
TEST_F(Camera, RotationStartsWhereTheMouseLastMovedNotAtThePress) {
    Move(0, 10, CentreY());
    LeftDown(CentreX(), CentreY());
    const D3DXVECTOR3 expected = camera_.MapToSphere(10, CentreY());
    EXPECT_EQ(camera_.ArcballPoint().x, expected.x);
    EXPECT_EQ(camera_.ArcballPoint().z, expected.z);
    EXPECT_GT(camera_.ArcballPoint().x, 0.5f);
}

// ---- the zoom -------------------------------------------------------------------------------------------

TEST_F(Camera, VerticalRightDragsMoveAlongZAltAndCtrlMultiply) {
    struct Case {
        const char *name;
        unsigned keys;
        float factor;  // units of z per window height
    } cases[] = {
        {"right button", TCamera::kRight, 5},
        {"with Alt", TCamera::kRight | TCamera::kAlt, 50},
        {"with Ctrl", TCamera::kRight | TCamera::kCtrl, 500},
        {"with both", TCamera::kRight | TCamera::kAlt | TCamera::kCtrl, 5000},
        {"without the right button", TCamera::kAlt | TCamera::kCtrl, 0},
    };
    // The zoom is scaled by the outer height, 357: 40 pixels up with the right button alone move z
    // by 5 * 40 / 357, about 0.56, and with Alt and Ctrl together by about 560.
    const float h = static_cast<float>(kWindow.height);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Move(0, 100, 200);
        RightDown();
        ASSERT_EQ(camera_.Mode(), TCamera::Zooming);
        Move(c.keys, 100, 160);  // 40 pixels up: away from the viewer
        D3DMATRIX expected = IdentityMatrix();
        expected._43 = c.factor * 40.0f / h;
        // The tolerance grows with the expected value, as float rounding does; the small constant
        // covers the case where nothing may move.
        ExpectMatrixNear(camera_.Zoom(), expected, std::fabs(expected._43) * 1e-5f + 1e-7f);
        // The anchor follows in the case without the right button too, though that move leaves the
        // zoom unchanged.
        EXPECT_EQ(camera_.ZoomAnchorY(), 160);
    }
}

TEST_F(Camera, HorizontalRightDragsDoNotZoom) {
    Move(0, 100, 200);
    RightDown();
    for (int x = 110; x <= 400; x += 10) Move(TCamera::kRight, x, 200);
    ExpectMatrixNear(camera_.Zoom(), IdentityMatrix(), 0.0f);
    EXPECT_EQ(camera_.ZoomAnchorX(), 400);
}

// If the anchor stayed at 200 during the unheld move, pressing on at 120 would make the picture
// jump by 80 pixels' worth of zoom. Instead the last move counts from 120 to 140 and gives -5 * 20
// / 357, about -0.28.
TEST_F(Camera, ZoomAnchorFollowsAlsoWithoutTheButton) {
    Move(0, 100, 200);
    RightDown();
    Move(0, 100, 120);                // recorded, not applied
    Move(TCamera::kRight, 100, 120);  // no change from the anchor
    ExpectMatrixNear(camera_.Zoom(), IdentityMatrix(), 0.0f);
    Move(TCamera::kRight, 100, 140);  // 20 down: towards the viewer
    EXPECT_NEAR(camera_.Zoom()._43, -5.0f * 20 / kWindow.height, 1e-6f);
}

// ---- resets ---------------------------------------------------------------------------------------------

TEST_F(Camera, ResetsKeepTheCoordinateSystem) {
    // An exchange of axes, x to y, y to z and z to x, so that a reset which wrongly cleared it
    // would be noticed.
    const D3DMATRIX c = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    camera_.SetCoordSystem(c);
    DragAlongCircle(5000, 0, 45, 15);
    Move(0, 100, 200);
    RightDown();
    Move(TCamera::kRight, 100, 100);
    RightUp();
    const D3DMATRIX zoom = camera_.Zoom();
    // Makes sure there is a zoom to preserve; otherwise the comparison after ResetRotation would
    // prove nothing.
    ASSERT_NE(zoom._43, 0.0f);

    camera_.ResetRotation();
    ExpectMatrixNear(camera_.Rotation(), IdentityMatrix(), 0.0f);
    ExpectMatrixNear(camera_.RotationStep(), IdentityMatrix(), 0.0f);
    ExpectMatrixNear(camera_.Zoom(), zoom, 0.0f);
    ExpectMatrixNear(camera_.CoordSystem(), c, 0.0f);

    // Turns the camera again, so ResetAll has both a rotation and the earlier zoom to undo.
    DragAlongCircle(5000, 0, 45, 15);
    camera_.ResetAll();
    for (const D3DMATRIX *m : {&camera_.Rotation(), &camera_.Zoom(), &camera_.RotationStep(), &camera_.ZoomStep()})
        ExpectMatrixNear(*m, IdentityMatrix(), 0.0f);
    ExpectMatrixNear(camera_.CoordSystem(), c, 0.0f);
    // The world the device gets is the axis mapping alone again.
    ExpectMatrixNear(camera_.World(), c, 0.0f);
}

TEST_F(Camera, WithoutD3DXMovesRecordAndResetsStillRestore) {
    const D3DMATRIX c = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    camera_.SetCoordSystem(c);
    camera_.SetRotation(c);  // something for the reset to undo
    // The binding comes back however the test ends.
    struct Restore {
        // Copied when the object is made, before the entry point is cleared, and put back by the
        // destructor. That also covers an ASSERT leaving the test early.
        GraphicsBinding saved = Graphics;
        ~Restore() { Graphics = saved; }
    } restore;
    // Every other entry point stays bound: a call through any of them would show in the matrices.
    Graphics.D3DXVec3Cross = nullptr;
    // One missing entry point is enough for the whole library to count as unbound.
    ASSERT_FALSE(D3DXBound());
    DragAlongCircle(5000, 0, 45, 15);
    Move(0, 100, 200);
    RightDown();
    Move(TCamera::kRight, 100, 100);
    // The mouse position is still recorded without the library, while the matrices below stay as
    // they were.
    EXPECT_EQ(camera_.ZoomAnchorY(), 100);
    RightUp();
    ExpectMatrixNear(camera_.Rotation(), c, 0.0f);
    ExpectMatrixNear(camera_.Zoom(), IdentityMatrix(), 0.0f);
    camera_.ResetAll();
    ExpectMatrixNear(camera_.Rotation(), IdentityMatrix(), 0.0f);
    ExpectMatrixNear(camera_.CoordSystem(), c, 0.0f);
    EXPECT_EQ(camera_.Mode(), TCamera::Idle);
}

// ---- the mode machine -----------------------------------------------------------------------------------

TEST_F(Camera, ButtonsHoldTheDragsTheyStartAndOnlyThoseEndThem) {
    // These names hide the fixture's helpers of the same name inside this test, which is why the
    // switch below calls camera_ directly.
    enum Input { LeftDown, LeftUp, RightDown, RightUp, ShiftRightDown, MiddleDown, MiddleUp, TypeP };
    const struct {
        const char *name;
        Input start, input;
        TCamera::TMode expected;
    } cases[] = {
        {"left press rotates", LeftUp, LeftDown, TCamera::Rotating},
        {"left press while picking picks", TypeP, LeftDown, TCamera::Idle},
        {"right press zooms", LeftUp, RightDown, TCamera::Zooming},
        {"shift and right press pans", LeftUp, ShiftRightDown, TCamera::Panning},
        {"middle press pans", LeftUp, MiddleDown, TCamera::Panning},
        {"right release ends the right button's pan", ShiftRightDown, RightUp, TCamera::Idle},
        {"middle release does not end the right button's pan", ShiftRightDown, MiddleUp, TCamera::Panning},
        {"left release does not end a zoom", RightDown, LeftUp, TCamera::Zooming},
        {"a press while rotating", LeftDown, MiddleDown, TCamera::Rotating},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The start input brings a new camera into the state under test. LeftUp serves as the
        // neutral one: a release with no drag running leaves it idle.
        for (Input in : {c.start, c.input}) {
            switch (in) {
            case LeftDown: camera_.Press(TCamera::Left, 5, 5, TCamera::kLeft); break;
            case LeftUp: camera_.Release(TCamera::Left, 5, 5, 0); break;
            case RightDown: camera_.Press(TCamera::Right, 5, 5, TCamera::kRight); break;
            case RightUp: camera_.Release(TCamera::Right, 5, 5, 0); break;
            case ShiftRightDown: camera_.Press(TCamera::Right, 5, 5, TCamera::kRight | TCamera::kShift); break;
            case MiddleDown: camera_.Press(TCamera::Middle, 5, 5, TCamera::kMiddle); break;
            case MiddleUp: camera_.Release(TCamera::Middle, 5, 5, 0); break;
            case TypeP: camera_.StartPicking(); break;
            }
        }
        EXPECT_EQ(camera_.Mode(), c.expected);
        // Held has to agree with the mode: true while a drag runs, false at rest and while waiting
        // for a pick.
        EXPECT_EQ(camera_.Held(), c.expected != TCamera::Idle && c.expected != TCamera::Picking);
    }
    // A left press while picking is the pick.
    Fresh();
    camera_.StartPicking();
    // The return value tells the caller that this press was the pick. It also ends picking, so the
    // same press repeated starts a rotation and returns false.
    EXPECT_TRUE(camera_.Press(TCamera::Left, 5, 5, TCamera::kLeft));
    EXPECT_FALSE(camera_.Press(TCamera::Left, 5, 5, TCamera::kLeft)) << "the next one rotates";
}

// ---- the fit --------------------------------------------------------------------------------------------

TEST_F(Camera, FitKeepsEveryCornerOfTheBoxInsideTheMarginAtEveryTurn) {
    const D3DMATRIX swapped = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    // Far from the origin, a few tens of units in size: both bars, or the first alone.
    const struct {
        const char *name;
        D3DMATRIX coordSystem, rotation;
        bool first;
    } cases[] = {
        {"no turn", IdentityMatrix(), IdentityMatrix(), false},
        {"a quarter turn about y", IdentityMatrix(), Turn(0, 1, 0, 1.5707963), false},
        {"oblique", IdentityMatrix(), Turn(1, 2, 3, 1.1), false},
        {"seen from behind, axes exchanged", swapped, Turn(1, 0, 0, 3.0), false},
        {"the first bar alone, oblique", IdentityMatrix(), Turn(-2, 1, 0.5, 0.7), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With both bars the box runs from (1000, 1990, -5) to (1060, 2030, 20); the first alone
        // spans (1000, 2000, -5) to (1030, 2010, 5).
        const double lo[3] = {1000, c.first ? 2000.0 : 1990.0, -5};
        const double hi[3] = {c.first ? 1030.0 : 1060.0, c.first ? 2010.0 : 2030.0, c.first ? 5.0 : 20.0};
        const float flo[3] = {float(lo[0]), float(lo[1]), float(lo[2])};
        const float fhi[3] = {float(hi[0]), float(hi[1]), float(hi[2])};
        // The orientation is set before Fit, so that the box is fitted as it is turned. No Fresh()
        // runs between cases, so each Fit must also replace the previous one instead of adding to
        // it.
        camera_.SetCoordSystem(c.coordSystem);
        camera_.SetRotation(c.rotation);
        camera_.Fit(flo, fhi);
        // A point of the data where the camera's world and the device's view and projection put it.
        auto project = [&](double px, double py, double pz, double *w) {
            // Applied in this order to a row vector: data to world, world to view, view to
            // projection. They are read at each call, so they include the fit just made.
            const D3DMATRIX m[3] = {camera_.World(), ViewMatrix(), ProjectionMatrix()};
            double p[4] = {px, py, pz, 1};
            for (const D3DMATRIX &t : m) {
                const float *e = &t._11;
                // A separate result is needed because every component of the product reads all
                // four old values of p.
                double q[4];
                for (int j = 0; j < 4; ++j) q[j] = p[0] * e[j] + p[1] * e[4 + j] + p[2] * e[8 + j] + p[3] * e[12 + j];
                std::copy(q, q + 4, p);
            }
            *w = p[3];
            // The division by w gives screen coordinates from -1 to 1, independent of any viewport
            // size. The w handed back lets the caller check depth, as a point behind the viewer
            // could still divide to a plausible position.
            return std::make_pair(p[0] / p[3], p[1] / p[3]);
        };
        double widest = 0, w = 0;
        for (int k = 0; k < 8; ++k) {
            // The bits of k choose low or high on each axis: k = 5 takes the high x, the low y and
            // the high z.
            const auto ndc = project(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2], &w);
            EXPECT_GT(w, 1.0) << "corner " << k << " in front of the near plane";
            EXPECT_LE(std::fabs(ndc.first), 1 - kFitMargin + 1e-4) << "corner " << k;
            EXPECT_LE(std::fabs(ndc.second), 1 - kFitMargin + 1e-4) << "corner " << k;
            widest = std::max({widest, std::fabs(ndc.first), std::fabs(ndc.second)});
        }
        // The limits above would also pass for a box shrunk to a dot. This asks that the outermost
        // corner actually reaches the margin.
        EXPECT_NEAR(widest, 1 - kFitMargin, 2e-3) << "as large as the margin lets it be";
        const auto centre = project((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2, &w);
        EXPECT_NEAR(centre.first, 0, 1e-4);
        EXPECT_NEAR(centre.second, 0, 1e-4);
    }
}

// The flag must follow the fit's lifetime: ResetRotation leaves the fit in place, while ResetAll
// removes it and the flag with it.
TEST_F(Camera, NormalsAreRescaledWhileAFitIsInUse) {
    EXPECT_FALSE(camera_.RescalesNormals());
    const float lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
    camera_.Fit(lo, hi);
    EXPECT_TRUE(camera_.RescalesNormals());
    camera_.ResetRotation();
    EXPECT_TRUE(camera_.RescalesNormals()) << "the rotation's reset keeps the fit";
    camera_.ResetAll();
    EXPECT_FALSE(camera_.RescalesNormals());
}

// ---- a new camera ---------------------------------------------------------------------------------------

TEST_F(Camera, ANewCameraIsTheIdentityViewAtRest) {
    // SetUp has already given this camera its window size, so the test also shows that SetWindow
    // leaves the matrices untouched.
    for (const D3DMATRIX *m : {&camera_.Rotation(), &camera_.RotationStep(), &camera_.Zoom(), &camera_.ZoomStep(),
                               &camera_.CoordSystem(), &camera_.FitMatrix(), &camera_.PanMatrix()})
        EXPECT_TRUE(IsIdentityMatrix(*m));
    EXPECT_TRUE(IsIdentityMatrix(camera_.World()));
    for (const D3DXQUATERNION *q : {&camera_.DragRotation(), &camera_.DragStartRotation()}) {
        // The identity quaternion is (0, 0, 0, 1); a zeroed one would have w = 0 and stand for no
        // rotation at all.
        EXPECT_EQ(q->x, 0.0f);
        EXPECT_EQ(q->w, 1.0f);
    }
    EXPECT_EQ(camera_.Mode(), TCamera::Idle);
    EXPECT_EQ(camera_.NavScale(), 1.0f);
}

}  // namespace
