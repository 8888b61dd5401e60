// Navigation of a main form made as the library makes it: the arcball and the zoom as matrix state, the
// mode machine driven by real window messages, picks on a real device into the information window, the
// resets, the "m" diagnostic and its heap count.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "dialogs/bar_displayer.h"
#include "tests/harness/live_view.h"
#include "tests/harness/matrix.h"
#include "tests/harness/msgbox_watcher.h"
#include "runtime/graphics_binding.h"
#include "runtime/heap_counter.h"
#include "view/cursor_slots.h"

using namespace harness;

namespace {

using Mode = TMainForm::TNavMode;


std::string Text(formlib::TLabel *label) {
    char text[256] = {};
    GetWindowTextA(label->Handle(), text, sizeof text);
    return text;
}

class Navigation : public LiveFormView {
protected:
    // Real window messages, through the form's message map.
    void LeftDown(int x, int y) { SendMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void LeftUp() { SendMessageA(hwnd_, WM_LBUTTONUP, 0, 0); }
    void RightDown() { SendMessageA(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON, 0); }
    void RightUp() { SendMessageA(hwnd_, WM_RBUTTONUP, 0, 0); }
    void MiddleDown() { SendMessageA(hwnd_, WM_MBUTTONDOWN, MK_MBUTTON, 0); }
    void Type(char c) { SendMessageA(hwnd_, WM_CHAR, static_cast<unsigned char>(c), 0); }

    // The arcball's centre and radius: half of the larger outer dimension.
    int CentreX() const { return form_->Width() / 2; }
    int CentreY() const { return form_->Height() / 2; }
    float Radius() const { return std::max(form_->Width(), form_->Height()) * 0.5f; }

    // A left drag along a circle of radius r about the ball's centre, from angle a0 to a1 (degrees).
    void DragAlongCircle(double r, double a0, double a1, int steps) {
        const double pi = 3.14159265358979323846;
        auto at = [&](double deg, int *x, int *y) {
            *x = CentreX() + static_cast<int>(std::lround(r * std::cos(deg * pi / 180)));
            *y = CentreY() + static_cast<int>(std::lround(r * std::sin(deg * pi / 180)));
        };
        int x, y;
        at(a0, &x, &y);
        Move(0, x, y);
        LeftDown(x, y);
        for (int i = 1; i <= steps; ++i) {
            at(a0 + (a1 - a0) * i / steps, &x, &y);
            Move(formlib::ssLeft, x, y);
        }
        LeftUp();
    }
};

// ---- the arcball ----------------------------------------------------------------------------------------

TEST_F(Navigation, MapToSphereUsesTheOuterSizeAndPutsFarPointsOnTheRim) {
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
        const D3DXVECTOR3 p = form_->MapToSphere(CentreX() + static_cast<int>(std::lround(c.dx * k)),
                                                 CentreY() + static_cast<int>(std::lround(c.dy * k)));
        // The point is a whole pixel: within 1.5 pixels of the ball's radius.
        const float tol = 1.5f / k;
        EXPECT_NEAR(p.x, c.x, tol);
        EXPECT_NEAR(p.y, c.y, tol);
        EXPECT_NEAR(p.z, c.z, tol);
        EXPECT_GE(p.z, 0.0f);
        EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-5f);
    }
    // The centre is the outer one exactly, not the client area's.
    const D3DXVECTOR3 centre = form_->MapToSphere(CentreX(), CentreY());
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
}

TEST_F(Navigation, MoveWithoutChangeTurnsNothing) {
    Move(0, 120, 90);
    LeftDown(120, 90);
    ASSERT_EQ(form_->Navigation.NavMode, TMainForm::Rotating);
    Move(formlib::ssLeft, 120, 90);
    Move(formlib::ssLeft, 120, 90);
    ExpectMatrixNear(form_->Matrices.RotationMatrix, IdentityMatrix(), 1e-6f);
}

TEST_F(Navigation, OppositeRimPointsTurnNothing) {
    Move(0, CentreX() + 10000, CentreY());
    LeftDown(0, 0);
    Move(formlib::ssLeft, CentreX() - 10000, CentreY());
    ExpectMatrixNear(form_->Matrices.RotationMatrix, IdentityMatrix(), 1e-5f);
}

TEST_F(Navigation, QuarterCircleAlongTheRimIsAHalfTurnAboutTheViewingAxis) {
    DragAlongCircle(5000, 0, 90, 90);
    ExpectMatrixNear(form_->Matrices.RotationMatrix, Rows({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 1e-3f);
    EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Idle);
}

TEST_F(Navigation, EighthCircleIsAQuarterTurnAndTheWayBackTurnsTheOtherWay) {
    DragAlongCircle(5000, 0, 45, 15);
    const D3DMATRIX forth = form_->Matrices.RotationMatrix;
    EXPECT_NEAR(forth._11, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(forth._12), 1.0f, 1e-3f);
    EXPECT_NEAR(forth._33, 1.0f, 1e-5f);
    DragAlongCircle(5000, 45, 0, 15);
    ExpectMatrixNear(form_->Matrices.RotationMatrix, IdentityMatrix(), 1e-3f);

    MakeForm();
    hwnd_ = form_->Handle();
    DragAlongCircle(5000, 45, 0, 15);
    EXPECT_NEAR(form_->Matrices.RotationMatrix._12, -forth._12, 1e-3f);
}

TEST_F(Navigation, StepTurnsAfterTheGatheredRotation) {
    // A half turn about the viewing axis, then a small drag to the left from the centre: the turn about the
    // screen's vertical axis acts after it, so it stays about the viewer's axis.
    DragAlongCircle(5000, 0, 90, 90);
    const D3DMATRIX before = form_->Matrices.RotationMatrix;
    Move(0, CentreX(), CentreY());
    LeftDown(0, 0);
    Move(formlib::ssLeft, CentreX() - 40, CentreY());
    LeftUp();
    // R · S with S the step alone (measured on a fresh form).
    const D3DMATRIX gathered = form_->Matrices.RotationMatrix;
    MakeForm();
    hwnd_ = form_->Handle();
    Move(0, CentreX(), CentreY());
    LeftDown(0, 0);
    Move(formlib::ssLeft, CentreX() - 40, CentreY());
    LeftUp();
    const D3DMATRIX step = form_->Matrices.RotationMatrix;
    D3DMATRIX expected{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 4; ++i) (&expected._11)[r * 4 + c] += (&before._11)[r * 4 + i] * (&step._11)[i * 4 + c];
    ExpectMatrixNear(gathered, expected, 1e-4f);
    EXPECT_GT(std::fabs(step._13), 0.01f) << "the drag turned about the vertical axis";
}

// ---- the zoom -------------------------------------------------------------------------------------------

TEST_F(Navigation, VerticalRightDragsMoveAlongZAltAndCtrlMultiply) {
    struct Case {
        const char *name;
        formlib::TShiftState shift;
        float factor;  // units of z per form height
    } cases[] = {
        {"right button", formlib::ssRight, 5},
        {"with Alt", formlib::ssRight | formlib::ssAlt, 50},
        {"with Ctrl", formlib::ssRight | formlib::ssCtrl, 500},
        {"with both", formlib::ssRight | formlib::ssAlt | formlib::ssCtrl, 5000},
        {"without the right button", formlib::ssAlt | formlib::ssCtrl, 0},
    };
    const float h = static_cast<float>(form_->Height());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeForm();
        hwnd_ = form_->Handle();
        Move(0, 100, 200);
        RightDown();
        ASSERT_EQ(form_->Navigation.NavMode, TMainForm::Zooming);
        Move(c.shift, 100, 160);  // 40 pixels up: away from the viewer
        D3DMATRIX expected = IdentityMatrix();
        expected._43 = c.factor * 40.0f / h;
        ExpectMatrixNear(form_->Matrices.ZoomMatrix, expected, std::fabs(expected._43) * 1e-5f + 1e-7f);
        EXPECT_EQ(form_->Navigation.ZoomAnchorY, 160);
    }
}

TEST_F(Navigation, HorizontalRightDragsDoNotZoom) {
    Move(0, 100, 200);
    RightDown();
    for (int x = 110; x <= 400; x += 10) Move(formlib::ssRight, x, 200);
    ExpectMatrixNear(form_->Matrices.ZoomMatrix, IdentityMatrix(), 0.0f);
    EXPECT_EQ(form_->Navigation.ZoomAnchorX, 400);
}

TEST_F(Navigation, ZoomAnchorFollowsAlsoWithoutTheButton) {
    Move(0, 100, 200);
    RightDown();
    Move(0, 100, 120);               // recorded, not applied
    Move(formlib::ssRight, 100, 120);  // no change from the anchor
    ExpectMatrixNear(form_->Matrices.ZoomMatrix, IdentityMatrix(), 0.0f);
    Move(formlib::ssRight, 100, 140);  // 20 down: towards the viewer
    EXPECT_NEAR(form_->Matrices.ZoomMatrix._43, -5.0f * 20 / form_->Height(), 1e-6f);
}

// ---- resets ---------------------------------------------------------------------------------------------

TEST_F(Navigation, ResetsKeepTheCoordinateSystem) {
    const D3DMATRIX c = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    form_->SetCoordSystem(c);
    DragAlongCircle(5000, 0, 45, 15);
    Move(0, 100, 200);
    RightDown();
    Move(formlib::ssRight, 100, 100);
    RightUp();
    const D3DMATRIX zoom = form_->Matrices.ZoomMatrix;
    ASSERT_NE(zoom._43, 0.0f);

    form_->MenuTResetRotate->Click();
    ExpectMatrixNear(form_->Matrices.RotationMatrix, IdentityMatrix(), 0.0f);
    ExpectMatrixNear(form_->Matrices.RotationStep, IdentityMatrix(), 0.0f);
    ExpectMatrixNear(form_->Matrices.ZoomMatrix, zoom, 0.0f);
    ExpectMatrixNear(form_->Matrices.CoordSystemMatrix, c, 0.0f);

    DragAlongCircle(5000, 0, 45, 15);
    form_->MenuTResetAllTransformations->Click();
    for (const D3DMATRIX *m : {&form_->Matrices.RotationMatrix, &form_->Matrices.ZoomMatrix,
                               &form_->Matrices.RotationStep, &form_->Matrices.ZoomStep})
        ExpectMatrixNear(*m, IdentityMatrix(), 0.0f);
    ExpectMatrixNear(form_->Matrices.CoordSystemMatrix, c, 0.0f);
}

TEST_F(Navigation, ResetDuringADragReleasesTheMouseAndKeepsRotating) {
    for (formlib::TMenuItem *reset : {form_->MenuTResetRotate, form_->MenuTResetAllTransformations}) {
        SCOPED_TRACE(reset->Caption);
        Move(0, 100, 100);
        LeftDown(100, 100);
        ASSERT_EQ(GetCapture(), hwnd_);
        reset->Click();
        EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Rotating);
        EXPECT_NE(GetCapture(), hwnd_);
        // The drag goes on from the reset state.
        Move(formlib::ssLeft, 130, 100);
        EXPECT_GT(std::fabs(form_->Matrices.RotationMatrix._13), 0.01f);
        LeftUp();
        EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Idle);
    }
}

TEST_F(Navigation, WithoutD3DXMovesRecordAndResetsStillRestore) {
    const D3DMATRIX c = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    form_->SetCoordSystem(c);
    form_->SetRotation(c);  // something for the reset to undo
    // The binding comes back however the test ends.
    struct Restore {
        GraphicsBinding saved = Graphics;
        ~Restore() { Graphics = saved; }
    } restore;
    // Every other entry point stays bound: a call through any of them would show in the matrices.
    Graphics.D3DXVec3Cross = nullptr;
    ASSERT_FALSE(D3DXBound());
    DragAlongCircle(5000, 0, 45, 15);
    Move(0, 100, 200);
    RightDown();
    Move(formlib::ssRight, 100, 100);
    EXPECT_EQ(form_->Navigation.ZoomAnchorY, 100);
    RightUp();
    ExpectMatrixNear(form_->Matrices.RotationMatrix, c, 0.0f);
    ExpectMatrixNear(form_->Matrices.ZoomMatrix, IdentityMatrix(), 0.0f);
    form_->MenuTResetAllTransformations->Click();
    ExpectMatrixNear(form_->Matrices.RotationMatrix, IdentityMatrix(), 0.0f);
    ExpectMatrixNear(form_->Matrices.CoordSystemMatrix, c, 0.0f);
    EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Idle);
}

// ---- the mode machine -----------------------------------------------------------------------------------

enum class Input { LeftDown, LeftUp, RightDown, RightUp, TypeP, TypeUpperP, LeftMove, MiddleDown, MiddleUp, ShiftRightDown };

struct ModeCase {
    const char *name;
    Mode start;
    Input input;
    Mode expected;
};

TEST_F(Navigation, ModeTable) {
    const ModeCase cases[] = {
        {"left press while idle rotates", TMainForm::Idle, Input::LeftDown, TMainForm::Rotating},
        {"right press while idle zooms", TMainForm::Idle, Input::RightDown, TMainForm::Zooming},
        {"p while idle picks", TMainForm::Idle, Input::TypeP, TMainForm::Picking},
        {"P while idle", TMainForm::Idle, Input::TypeUpperP, TMainForm::Idle},
        {"left release while idle", TMainForm::Idle, Input::LeftUp, TMainForm::Idle},
        {"right release while idle", TMainForm::Idle, Input::RightUp, TMainForm::Idle},
        {"left release ends rotating", TMainForm::Rotating, Input::LeftUp, TMainForm::Idle},
        {"right press while rotating", TMainForm::Rotating, Input::RightDown, TMainForm::Rotating},
        {"right release while rotating", TMainForm::Rotating, Input::RightUp, TMainForm::Rotating},
        {"p while rotating", TMainForm::Rotating, Input::TypeP, TMainForm::Rotating},
        {"P while rotating", TMainForm::Rotating, Input::TypeUpperP, TMainForm::Rotating},
        {"right release ends zooming", TMainForm::Zooming, Input::RightUp, TMainForm::Idle},
        {"left press while zooming", TMainForm::Zooming, Input::LeftDown, TMainForm::Zooming},
        {"left release while zooming", TMainForm::Zooming, Input::LeftUp, TMainForm::Zooming},
        {"p while zooming", TMainForm::Zooming, Input::TypeP, TMainForm::Zooming},
        {"P while zooming", TMainForm::Zooming, Input::TypeUpperP, TMainForm::Zooming},
        {"left press picks and ends picking", TMainForm::Picking, Input::LeftDown, TMainForm::Idle},
        {"right press while picking", TMainForm::Picking, Input::RightDown, TMainForm::Picking},
        {"releases while picking", TMainForm::Picking, Input::LeftUp, TMainForm::Picking},
        {"right release while picking", TMainForm::Picking, Input::RightUp, TMainForm::Picking},
        {"p while picking", TMainForm::Picking, Input::TypeP, TMainForm::Picking},
        {"P while picking", TMainForm::Picking, Input::TypeUpperP, TMainForm::Picking},
        {"a left drag while picking turns nothing", TMainForm::Picking, Input::LeftMove, TMainForm::Picking},
        {"middle press while idle pans", TMainForm::Idle, Input::MiddleDown, TMainForm::Panning},
        {"shift and right press while idle pans", TMainForm::Idle, Input::ShiftRightDown, TMainForm::Panning},
        {"middle release while idle", TMainForm::Idle, Input::MiddleUp, TMainForm::Idle},
        {"middle press while rotating", TMainForm::Rotating, Input::MiddleDown, TMainForm::Rotating},
        {"middle press while zooming", TMainForm::Zooming, Input::MiddleDown, TMainForm::Zooming},
        {"middle release while zooming", TMainForm::Zooming, Input::MiddleUp, TMainForm::Zooming},
        {"middle press while picking", TMainForm::Picking, Input::MiddleDown, TMainForm::Picking},
        {"middle release ends the middle button's pan", TMainForm::Panning, Input::MiddleUp, TMainForm::Idle},
        {"right release does not end the middle button's pan", TMainForm::Panning, Input::RightUp,
         TMainForm::Panning},
        {"left press while panning", TMainForm::Panning, Input::LeftDown, TMainForm::Panning},
        {"right press while panning", TMainForm::Panning, Input::RightDown, TMainForm::Panning},
        {"p while panning", TMainForm::Panning, Input::TypeP, TMainForm::Panning},
    };
    const int16_t cursors[] = {form_->Navigation.IdleCursor, form_->Navigation.RotateCursor,
                               form_->Navigation.ZoomCursor, form_->Navigation.PickCursor,
                               form_->Navigation.PanCursor};
    EXPECT_EQ(cursors[0], formlib::crArrow);
    EXPECT_EQ(cursors[1], crRotate);
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        form_->SetNavMode(TMainForm::Idle);
        ReleaseCapture();
        switch (c.start) {
        case TMainForm::Idle: break;
        case TMainForm::Rotating: LeftDown(50, 50); break;
        case TMainForm::Zooming: RightDown(); break;
        case TMainForm::Picking: Type('p'); break;
        case TMainForm::Panning: MiddleDown(); break;
        }
        ASSERT_EQ(form_->Navigation.NavMode, c.start);
        const D3DMATRIX rotation = form_->Matrices.RotationMatrix, zoom = form_->Matrices.ZoomMatrix;
        switch (c.input) {
        case Input::LeftDown: LeftDown(5, 5); break;
        case Input::LeftUp: LeftUp(); break;
        case Input::RightDown: RightDown(); break;
        case Input::RightUp: RightUp(); break;
        case Input::TypeP: Type('p'); break;
        case Input::TypeUpperP: Type('P'); break;
        case Input::LeftMove: Move(formlib::ssLeft | formlib::ssRight, 400, 10); break;
        case Input::MiddleDown: MiddleDown(); break;
        case Input::MiddleUp: SendMessageA(hwnd_, WM_MBUTTONUP, 0, 0); break;
        case Input::ShiftRightDown: SendMessageA(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 0); break;
        }
        EXPECT_EQ(form_->Navigation.NavMode, c.expected);
        EXPECT_EQ(form_->Cursor, cursors[c.expected]);
        const bool captured = c.expected == TMainForm::Rotating || c.expected == TMainForm::Zooming ||
                              c.expected == TMainForm::Panning;
        EXPECT_EQ(GetCapture() == hwnd_, captured);
        if (c.input == Input::LeftMove) {
            ExpectMatrixNear(form_->Matrices.RotationMatrix, rotation, 0.0f);
            ExpectMatrixNear(form_->Matrices.ZoomMatrix, zoom, 0.0f);
        }
    }
}

TEST_F(Navigation, RotationStartsWhereTheMouseLastMovedNotAtThePress) {
    Move(0, 10, CentreY());
    LeftDown(CentreX(), CentreY());
    const D3DXVECTOR3 expected = form_->MapToSphere(10, CentreY());
    EXPECT_EQ(form_->Navigation.ArcballPoint.x, expected.x);
    EXPECT_EQ(form_->Navigation.ArcballPoint.z, expected.z);
    EXPECT_GT(form_->Navigation.ArcballPoint.x, 0.5f);
}

TEST_F(Navigation, PickWithoutDeviceIsAMiss) {
    ASSERT_FALSE(form_->DeviceSession().DeviceReady());
    harness::Import(form_, {{-1, -1, -1, 1, 1, 1, 5}});
    form_->SceneBuilder->SetSelected(0);
    const EX_PICKINFO earlier{1, 2, 3, 4, 5, 6, 7, 8};
    form_->BarDisplayer->ShowBar(&earlier);
    Type('p');
    LeftDown(CentreX(), CentreY());
    EXPECT_EQ(harness::Scene(form_)->selected, -1);
    EXPECT_EQ(form_->BarDisplayer->HasBar, 0);
    EXPECT_EQ(Text(form_->BarDisplayer->indvalue), "8");
    EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Idle);
}

// ---- on a real device -----------------------------------------------------------------------------------

TEST_F(Navigation, PickSelectsTheBarUnderThePointAndDescribesIt) {
    harness::Import(form_, {{-4, -4, -4, -3.5, -3.5, -3.5, 1}, {-1, -0.5, -1, 1, 0.5, 0.1f, -7}});
    ShowForm();
    RECT client;
    GetClientRect(hwnd_, &client);
    Type('p');
    ASSERT_EQ(form_->Navigation.NavMode, TMainForm::Picking);
    LeftDown(client.right / 2, client.bottom / 2);
    EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Idle);
    EXPECT_EQ(form_->Cursor, form_->Navigation.IdleCursor);
    EXPECT_EQ(harness::Scene(form_)->selected, 1);
    EXPECT_EQ(form_->BarDisplayer->HasBar, 1);
    const std::vector<std::string> texts = {Text(form_->BarDisplayer->minXvalue), Text(form_->BarDisplayer->minYvalue),
                                            Text(form_->BarDisplayer->minZvalue), Text(form_->BarDisplayer->maxXvalue),
                                            Text(form_->BarDisplayer->maxYvalue), Text(form_->BarDisplayer->maxZvalue),
                                            Text(form_->BarDisplayer->condvalue), Text(form_->BarDisplayer->indvalue)};
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "-0.5", "-1", "1", "0.5", "0.100000001490116", "-7", "1"}));

    // A click on empty space selects none and leaves the labels as they were.
    Type('p');
    LeftDown(3, 3);
    EXPECT_EQ(harness::Scene(form_)->selected, -1);
    EXPECT_EQ(form_->BarDisplayer->HasBar, 0);
    EXPECT_EQ(Text(form_->BarDisplayer->indvalue), "1");
    EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Idle);
}

TEST_F(Navigation, ResetAllLeavesTheDeviceWithTheCoordinateSystemAlone) {
    const D3DMATRIX c = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    form_->SetCoordSystem(c);
    ShowForm();
    DragAlongCircle(5000, 0, 45, 15);
    D3DMATRIX world{};
    form_->DeviceSession().Device()->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    EXPECT_GT(std::fabs(world._11 - c._11) + std::fabs(world._12 - c._12), 0.5f) << "the drag reached the device";
    form_->MenuTResetAllTransformations->Click();
    form_->DeviceSession().Device()->GetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    ExpectMatrixNear(world, c, 1e-6f);
}

TEST_F(Navigation, SelectedInfoShowsTheWindowWithoutToggling) {
    ShowForm();
    EXPECT_FALSE(IsWindowVisible(form_->BarDisplayer->Handle()));
    form_->ShowSelInfo->Click();
    EXPECT_TRUE(IsWindowVisible(form_->BarDisplayer->Handle()));
    form_->ShowSelInfo->Click();
    EXPECT_TRUE(IsWindowVisible(form_->BarDisplayer->Handle()));
    form_->Hide();
    EXPECT_FALSE(IsWindowVisible(form_->BarDisplayer->Handle()));
}

// ---- the "m" diagnostic ---------------------------------------------------------------------------------

// Kept where the compiler cannot see it, so the allocation is not optimised away.
char *volatile gBlock = nullptr;

TEST(HeapCounter, CountsWhatIsAllocatedUntilItIsFreed) {
    const size_t before = HeapBytesInUse();
    gBlock = new char[100000];
    const size_t during = HeapBytesInUse();
    delete[] gBlock;
    const size_t after = HeapBytesInUse();
    EXPECT_GE(during - before, 100000u);
    EXPECT_LT(during - before, 100000u + 64);
    EXPECT_EQ(after, before);
}

TEST_F(Navigation, MShowsTheAllocatedBytesAsAPlainNumberAndChangesNothing) {
    Move(0, 100, 100);
    const D3DMATRIX rotation = form_->Matrices.RotationMatrix;
    std::vector<std::string> texts;
    {
        MsgBoxWatcher boxes(formlib::ApplicationTitle());
        Type('M');  // only the lower-case letter shows the box
        Type('m');
        ASSERT_TRUE(boxes.WaitForCount(1, 20000));
        texts = boxes.Texts();
    }
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_FALSE(texts[0].empty());
    EXPECT_EQ(texts[0].find_first_not_of("0123456789"), std::string::npos) << texts[0];
    EXPECT_GT(std::stoull(texts[0]), 0u);
    EXPECT_EQ(form_->Navigation.NavMode, TMainForm::Idle);
    ExpectMatrixNear(form_->Matrices.RotationMatrix, rotation, 0.0f);
}

}  // namespace
