// Fit to bars and pan on a main form with a real device: where the camera's world and the device's view and
// projection put the bars, what a pick there finds, and what Reset All gives back. The fit's corners at each
// turn are camera_test's.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/harness/live_view.h"
#include "tests/harness/matrix.h"
#include "tests/view/view_projection.h"
#include "view/camera.h"

using namespace harness;

namespace {

using Screen = ScreenPoint;

class Framing : public LiveFormView {
protected:
    Screen Project(double px, double py, double pz) const { return ProjectInView(*form_, px, py, pz); }
    // The bar a pick at (x, y) selects, -1 for none.
    int PickAt(int x, int y) {
        SendMessageA(hwnd_, WM_CHAR, 'p', 0);
        SendMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        return harness::Scene(form_)->selected;
    }
};

// Far from the origin, a few tens of units in size; the second stands out of the first along z.
const std::vector<harness::Bar> kFarBars = {{1000, 2000, -5, 1030, 2010, 5, 100}, {1040, 1990, 0, 1060, 2030, 20, 900}};

TEST_F(Framing, AfterAFitAPickFindsTheBarUnderThePointerAndResetAllGivesTheFirstViewBack) {
    harness::Import(form_, kFarBars);
    ShowForm();
    D3DMATRIX first{};
    form_->DeviceSession().Device()->GetTransform(D3DTRANSFORMSTATE_WORLD, &first);
    // Before the fit neither bar is anywhere near the view.
    const Screen before = Project(1015, 2005, 5);
    EXPECT_GT(std::fabs(before.ndcX), 10.0);
    form_->Camera().SetRotation(Turn(0, 1, 0.2, 0.4));
    form_->MenuTFitToBars->Click();
    // Each bar's face towards the viewer, at its middle.
    const Screen left = Project(1015, 2005, -5), right = Project(1050, 2010, 0);
    EXPECT_EQ(PickAt(int(std::lround(left.x)), int(std::lround(left.y))), 0);
    EXPECT_EQ(PickAt(int(std::lround(right.x)), int(std::lround(right.y))), 1);

    form_->MenuTResetAllTransformations->Click();
    ExpectMatrixNear(form_->Camera().World(), first, 0.0f);
    EXPECT_TRUE(IsIdentityMatrix(form_->Camera().FitMatrix()));
}

TEST_F(Framing, APanMovesWhatLiesAtTheScenesCentreWithThePointer) {
    harness::Import(form_, kFarBars);
    ShowForm();
    const struct {
        const char *name;
        UINT down, up;
        WPARAM keys;
        formlib::TShiftState held;
    } buttons[] = {
        {"middle button", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, formlib::ssMiddle},
        {"Shift and the right button", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_SHIFT,
         formlib::ssRight | formlib::ssShift},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.name);
        form_->Camera().SetRotation(Turn(1, 1, 0, 0.5));
        form_->MenuTFitToBars->Click();
        RECT client;
        GetClientRect(hwnd_, &client);
        // Moved away from the view's own distance first, so that the pan's depth is the scene's, not the view's.
        Move(0, client.right / 2, client.bottom);
        SendMessageA(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON, 0);
        Move(formlib::ssRight, client.right / 2, client.bottom - form_->Height() / 2);
        SendMessageA(hwnd_, WM_RBUTTONUP, 0, 0);
        const D3DMATRIX zoom = form_->Camera().Zoom();
        ASSERT_NEAR(zoom._43, 2.5f, 0.1f);
        const Screen c0 = Project(1030, 2010, 7.5);
        Move(0, client.right / 2, client.bottom / 2);
        SendMessageA(hwnd_, b.down, b.keys, MAKELPARAM(client.right / 2, client.bottom / 2));
        ASSERT_EQ(form_->Camera().Mode(), TCamera::Panning);
        Move(b.held, client.right / 2 + 20, client.bottom / 2 - 10);
        Move(b.held, client.right / 2 + 70, client.bottom / 2 - 35);
        SendMessageA(hwnd_, b.up, 0, MAKELPARAM(client.right / 2 + 70, client.bottom / 2 - 35));
        EXPECT_EQ(form_->Camera().Mode(), TCamera::Idle);
        const Screen c1 = Project(1030, 2010, 7.5);
        EXPECT_NEAR(c1.x - c0.x, 70, 0.5);
        EXPECT_NEAR(c1.y - c0.y, -35, 0.5);
        EXPECT_NEAR(c1.w, c0.w, 1e-3) << "in the screen plane";
        ExpectMatrixNear(form_->Camera().Zoom(), zoom, 0.0f);
        const Screen face = Project(1015, 2005, -5);
        EXPECT_EQ(PickAt(int(std::lround(face.x)), int(std::lround(face.y))), 0) << "picks where the bar went";
    }
    form_->MenuTResetAllTransformations->Click();
    EXPECT_TRUE(IsIdentityMatrix(form_->Camera().PanMatrix()));
    ExpectMatrixNear(form_->Camera().World(), form_->Camera().Rotation(), 0.0f);
}

}  // namespace
