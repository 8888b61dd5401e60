// Navigation of a main form made as the library makes it: real window messages into the camera's modes with
// the cursor and the capture, picks on a real device into the information window, the resets and what the
// device gets from them, the "m" diagnostic and its heap count. The camera's own math is camera_test's.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/bar_displayer.h"
#include "tests/harness/live_view.h"
#include "tests/harness/matrix.h"
#include "tests/view/arcball_drag.h"
#include "tests/harness/msgbox_watcher.h"
#include "runtime/graphics_binding.h"
#include "runtime/heap_counter.h"
#include "view/cursor_slots.h"

using namespace harness;

namespace {

using Mode = TCamera::TMode;


// Reads the label as the window shows it, through its handle. Text beyond 255 characters is cut,
// and a failed read gives an empty string because the buffer starts zeroed.
std::string Text(formlib::TLabel *label) {
    char text[256] = {};
    GetWindowTextA(label->Handle(), text, sizeof text);
    return text;
}

// SendMessageA returns only after the form has handled the message, so a test can check the mode,
// the cursor and the capture right after each helper call.
class Navigation : public LiveFormView {
protected:
    // Real window messages, through the form's message map.
    void LeftDown(int x, int y) { SendMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
    void LeftUp() { SendMessageA(hwnd_, WM_LBUTTONUP, 0, 0); }
    // The right and middle helpers all send position (0, 0). That is enough where only the change
    // of mode counts, not how far a drag goes.
    void RightDown() { SendMessageA(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON, 0); }
    void RightUp() { SendMessageA(hwnd_, WM_RBUTTONUP, 0, 0); }
    void MiddleDown() { SendMessageA(hwnd_, WM_MBUTTONDOWN, MK_MBUTTON, 0); }
    void Type(char c) { SendMessageA(hwnd_, WM_CHAR, static_cast<unsigned char>(c), 0); }

    // The arcball's centre.
    int CentreX() const { return form_->Width() / 2; }
    int CentreY() const { return form_->Height() / 2; }

    // A left drag along a circle of radius r about the ball's centre, from angle a0 to a1 (degrees).
    void DragAlongCircle(double r, double a0, double a1, int steps) {
        // Moves with the button held carry this state, the others carry none. The leading :: on
        // the call below is needed: unqualified, the name would find this method and not the
        // shared function.
        const formlib::TShiftState left = formlib::ssLeft;
        ::DragAlongCircle(
            CentreX(), CentreY(), r, a0, a1, steps, [&](int x, int y, bool held) { Move(held ? left : 0u, x, y); },
            [&](int x, int y) { LeftDown(x, y); }, [&] { LeftUp(); });
    }
};

// ---- resets ---------------------------------------------------------------------------------------------

TEST_F(Navigation, ResetDuringADragReleasesTheMouseAndKeepsRotating) {
    // Both resets run through the same drag. The release at the end of the first pass brings the
    // camera back to Idle for the second.
    for (formlib::TMenuItem *reset : {form_->MenuTResetRotate, form_->MenuTResetAllTransformations}) {
        SCOPED_TRACE(reset->Caption);
        Move(0, 100, 100);
        LeftDown(100, 100);
        // Without this check, the later one that the capture is gone would also pass if the press
        // had never taken it.
        ASSERT_EQ(GetCapture(), hwnd_);
        reset->Click();
        // The reset lets go of the capture but not of the mode, so the two are checked apart.
        EXPECT_EQ(form_->Camera().Mode(), TCamera::Rotating);
        EXPECT_NE(GetCapture(), hwnd_);
        // The drag goes on from the reset state.
        Move(formlib::ssLeft, 130, 100);
        // An unturned rotation has 0 in _13, so a value beyond 0.01 can only come from the 30
        // pixel move made after the reset.
        EXPECT_GT(std::fabs(form_->Camera().Rotation()._13), 0.01f);
        // The release is sent straight to the window, so it arrives although the form no longer
        // holds the capture.
        LeftUp();
        EXPECT_EQ(form_->Camera().Mode(), TCamera::Idle);
    }
}

// ---- the mode machine -----------------------------------------------------------------------------------

enum class Input { LeftDown, LeftUp, RightDown, RightUp, TypeP, TypeUpperP, LeftMove, MiddleDown, MiddleUp, ShiftRightDown };

// One row of the table: the mode to start from, a single input, and the mode that must follow.
// Where start and expected are equal, the input must be ignored.
struct ModeCase {
    const char *name;
    Mode start;
    Input input;
    Mode expected;
};

// Each row is brought to its start mode by real input, gets one more input, and is then checked
// for mode, cursor and capture together.
TEST_F(Navigation, ModeTable) {
    const ModeCase cases[] = {
        {"left press while idle rotates", TCamera::Idle, Input::LeftDown, TCamera::Rotating},
        {"right press while idle zooms", TCamera::Idle, Input::RightDown, TCamera::Zooming},
        {"p while idle picks", TCamera::Idle, Input::TypeP, TCamera::Picking},
        {"P while idle", TCamera::Idle, Input::TypeUpperP, TCamera::Idle},
        {"left release while idle", TCamera::Idle, Input::LeftUp, TCamera::Idle},
        {"right release while idle", TCamera::Idle, Input::RightUp, TCamera::Idle},
        {"left release ends rotating", TCamera::Rotating, Input::LeftUp, TCamera::Idle},
        {"right press while rotating", TCamera::Rotating, Input::RightDown, TCamera::Rotating},
        {"right release while rotating", TCamera::Rotating, Input::RightUp, TCamera::Rotating},
        {"p while rotating", TCamera::Rotating, Input::TypeP, TCamera::Rotating},
        {"P while rotating", TCamera::Rotating, Input::TypeUpperP, TCamera::Rotating},
        {"right release ends zooming", TCamera::Zooming, Input::RightUp, TCamera::Idle},
        {"left press while zooming", TCamera::Zooming, Input::LeftDown, TCamera::Zooming},
        {"left release while zooming", TCamera::Zooming, Input::LeftUp, TCamera::Zooming},
        {"p while zooming", TCamera::Zooming, Input::TypeP, TCamera::Zooming},
        {"P while zooming", TCamera::Zooming, Input::TypeUpperP, TCamera::Zooming},
        {"left press picks and ends picking", TCamera::Picking, Input::LeftDown, TCamera::Idle},
        {"right press while picking", TCamera::Picking, Input::RightDown, TCamera::Picking},
        {"releases while picking", TCamera::Picking, Input::LeftUp, TCamera::Picking},
        {"right release while picking", TCamera::Picking, Input::RightUp, TCamera::Picking},
        {"p while picking", TCamera::Picking, Input::TypeP, TCamera::Picking},
        {"P while picking", TCamera::Picking, Input::TypeUpperP, TCamera::Picking},
        {"a left drag while picking turns nothing", TCamera::Picking, Input::LeftMove, TCamera::Picking},
        {"middle press while idle pans", TCamera::Idle, Input::MiddleDown, TCamera::Panning},
        {"shift and right press while idle pans", TCamera::Idle, Input::ShiftRightDown, TCamera::Panning},
        {"middle release while idle", TCamera::Idle, Input::MiddleUp, TCamera::Idle},
        {"middle press while rotating", TCamera::Rotating, Input::MiddleDown, TCamera::Rotating},
        {"middle press while zooming", TCamera::Zooming, Input::MiddleDown, TCamera::Zooming},
        {"middle release while zooming", TCamera::Zooming, Input::MiddleUp, TCamera::Zooming},
        {"middle press while picking", TCamera::Picking, Input::MiddleDown, TCamera::Picking},
        {"middle release ends the middle button's pan", TCamera::Panning, Input::MiddleUp, TCamera::Idle},
        {"right release does not end the middle button's pan", TCamera::Panning, Input::RightUp,
         TCamera::Panning},
        {"left press while panning", TCamera::Panning, Input::LeftDown, TCamera::Panning},
        {"right press while panning", TCamera::Panning, Input::RightDown, TCamera::Panning},
        {"p while panning", TCamera::Panning, Input::TypeP, TCamera::Panning},
    };
    // Indexed below by the mode's numeric value, so the entries must stand in the order of TMode's
    // values. A new mode needs its entry at the matching place.
    const int16_t cursors[] = {TView::CursorFor(TCamera::Idle), TView::CursorFor(TCamera::Rotating),
                               TView::CursorFor(TCamera::Zooming), TView::CursorFor(TCamera::Picking),
                               TView::CursorFor(TCamera::Panning)};
    // Two entries are pinned to fixed cursors, since the loop only compares the form with what
    // CursorFor itself returns.
    EXPECT_EQ(cursors[0], formlib::crArrow);
    EXPECT_EQ(cursors[1], crRotate);
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A row may end in any mode, for instance still panning with the mouse captured. Both
        // calls clear that, so that no row depends on the one before.
        form_->StopNavigation();
        ReleaseCapture();
        // Panning is entered with the middle button here, which is why the rows expect a middle
        // release to end it and a right release to leave it running.
        switch (c.start) {
        case TCamera::Idle: break;
        case TCamera::Rotating: LeftDown(50, 50); break;
        case TCamera::Zooming: RightDown(); break;
        case TCamera::Picking: Type('p'); break;
        case TCamera::Panning: MiddleDown(); break;
        }
        // Fatal on purpose: from a wrong start mode the expected result would mean nothing.
        ASSERT_EQ(form_->Camera().Mode(), c.start);
        const D3DMATRIX rotation = form_->Camera().Rotation(), zoom = form_->Camera().Zoom();
        switch (c.input) {
        case Input::LeftDown: LeftDown(5, 5); break;
        case Input::LeftUp: LeftUp(); break;
        case Input::RightDown: RightDown(); break;
        case Input::RightUp: RightUp(); break;
        case Input::TypeP: Type('p'); break;
        case Input::TypeUpperP: Type('P'); break;
        // Both button flags are set, so a move wrongly taken as a rotation or as a zoom would show
        // in one of the two matrices saved above.
        case Input::LeftMove: Move(formlib::ssLeft | formlib::ssRight, 400, 10); break;
        case Input::MiddleDown: MiddleDown(); break;
        case Input::MiddleUp: SendMessageA(hwnd_, WM_MBUTTONUP, 0, 0); break;
        // Only the MK_SHIFT flag sets this apart from the plain right press, which zooms instead
        // of panning.
        case Input::ShiftRightDown: SendMessageA(hwnd_, WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 0); break;
        }
        EXPECT_EQ(form_->Camera().Mode(), c.expected);
        EXPECT_EQ(form_->Cursor, cursors[c.expected]);
        // The three drag modes hold the capture. Idle and Picking must not, and the comparison
        // below fails in either direction.
        const bool captured = c.expected == TCamera::Rotating || c.expected == TCamera::Zooming ||
                              c.expected == TCamera::Panning;
        EXPECT_EQ(GetCapture() == hwnd_, captured);
        if (c.input == Input::LeftMove) {
            ExpectMatrixNear(form_->Camera().Rotation(), rotation, 0.0f);
            ExpectMatrixNear(form_->Camera().Zoom(), zoom, 0.0f);
        }
    }
}

TEST_F(Navigation, PickWithoutDeviceIsAMiss) {
    // ShowForm is not called in this test, so there is no device to pick with. The check guards
    // that premise.
    ASSERT_FALSE(form_->DeviceSession().DeviceReady());
    harness::Import(form_, {{-1, -1, -1, 1, 1, 1, 5}});
    // A bar is selected first, so that the -1 expected below proves that the miss cleared the
    // selection.
    form_->Scene()->SetSelected(0);
    // The last field, 8, is the one the index label shows. Finding "8" there after the miss proves
    // that the labels were not rewritten, while HasBar did go to 0.
    const EX_PICKINFO earlier{1, 2, 3, 4, 5, 6, 7, 8};
    form_->BarDisplayer->ShowBar(&earlier);
    Type('p');
    LeftDown(CentreX(), CentreY());
    EXPECT_EQ(harness::Scene(form_)->selected, -1);
    EXPECT_EQ(form_->BarDisplayer->HasBar, 0);
    EXPECT_EQ(Text(form_->BarDisplayer->indvalue), "8");
    EXPECT_EQ(form_->Camera().Mode(), TCamera::Idle);
}

// ---- on a real device -----------------------------------------------------------------------------------

TEST_F(Navigation, PickSelectsTheBarUnderThePointAndDescribesIt) {
    // The bar in the middle is the second one, so the expected index 1 cannot be mistaken for a
    // first or default entry. The other bar lies off in a corner.
    harness::Import(form_, {{-4, -4, -4, -3.5, -3.5, -3.5, 1}, {-1, -0.5, -1, 1, 0.5, 0.1f, -7}});
    ShowForm();
    RECT client;
    GetClientRect(hwnd_, &client);
    Type('p');
    ASSERT_EQ(form_->Camera().Mode(), TCamera::Picking);
    LeftDown(client.right / 2, client.bottom / 2);
    EXPECT_EQ(form_->Camera().Mode(), TCamera::Idle);
    EXPECT_EQ(form_->Cursor, TView::CursorFor(TCamera::Idle));
    EXPECT_EQ(harness::Scene(form_)->selected, 1);
    EXPECT_EQ(form_->BarDisplayer->HasBar, 1);
    const std::vector<std::string> texts = {Text(form_->BarDisplayer->minXvalue), Text(form_->BarDisplayer->minYvalue),
                                            Text(form_->BarDisplayer->minZvalue), Text(form_->BarDisplayer->maxXvalue),
                                            Text(form_->BarDisplayer->maxYvalue), Text(form_->BarDisplayer->maxZvalue),
                                            Text(form_->BarDisplayer->condvalue), Text(form_->BarDisplayer->indvalue)};
    // Minimum, maximum, value, then index. The float nearest to 0.1 is slightly larger, and 15
    // significant digits show it as 0.100000001490116, while -0.5 is exact.
    EXPECT_EQ(texts, (std::vector<std::string>{"-1", "-0.5", "-1", "1", "0.5", "0.100000001490116", "-7", "1"}));

    // A click on empty space selects none and leaves the labels as they were.
    Type('p');
    // The p before this press is needed again: the first pick returned the camera to Idle, where a
    // left press would start a rotation.
    LeftDown(3, 3);
    EXPECT_EQ(harness::Scene(form_)->selected, -1);
    EXPECT_EQ(form_->BarDisplayer->HasBar, 0);
    EXPECT_EQ(Text(form_->BarDisplayer->indvalue), "1");
    EXPECT_EQ(form_->Camera().Mode(), TCamera::Idle);
}

TEST_F(Navigation, ResetAllLeavesTheDeviceWithTheCoordinateSystemAlone) {
    // This system sends X to y, Y to z and Z to x. As it is not the identity, a reset that also
    // dropped the coordinate system would be noticed.
    const D3DMATRIX c = Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    form_->Camera().SetCoordSystem(c);
    ShowForm();
    DragAlongCircle(5000, 0, 45, 15);
    // The next frame hands the camera's view to the device.
    D3DMATRIX world{};
    // Pumps messages until the device's world matrix can be read and satisfies the condition. The
    // read comes first, so the condition sees fresh values, and after a timeout the last matrix
    // read is still in world.
    auto deviceWorld = [&](const std::function<bool()> &pred) {
        return PumpUntil(
            [&] { return form_->DeviceSession().Device()->GetTransform(D3DTRANSFORMSTATE_WORLD, &world) == D3D_OK && pred(); });
    };
    // The first row of c starts with (0, 1). A turn of 45 degrees about the view axis, for
    // example, changes these by about 0.71 and 0.29, together 1.0 and well over the limit of 0.5.
    const bool turned = deviceWorld([&] { return std::fabs(world._11 - c._11) + std::fabs(world._12 - c._12) > 0.5f; });
    EXPECT_TRUE(turned) << "the drag reached the device";
    form_->MenuTResetAllTransformations->Click();
    // The result is not checked here, because the comparison of the whole matrix below fails with
    // more detail if the wait ran out.
    deviceWorld([&] { return std::fabs(world._11 - c._11) + std::fabs(world._12 - c._12) < 1e-6f; });
    ExpectMatrixNear(world, c, 1e-6f);
}

TEST_F(Navigation, SelectedInfoShowsTheWindowWithoutToggling) {
    ShowForm();
    EXPECT_FALSE(IsWindowVisible(form_->BarDisplayer->Handle()));
    form_->ShowSelInfo->Click();
    EXPECT_TRUE(IsWindowVisible(form_->BarDisplayer->Handle()));
    // If the menu item toggled, this second click would hide the window again.
    form_->ShowSelInfo->Click();
    EXPECT_TRUE(IsWindowVisible(form_->BarDisplayer->Handle()));
    // Hiding the main form must take the information window with it.
    form_->Hide();
    EXPECT_FALSE(IsWindowVisible(form_->BarDisplayer->Handle()));
}

// ---- the "m" diagnostic ---------------------------------------------------------------------------------

// Kept where the compiler cannot see it, so the allocation is not optimised away.
char *volatile gBlock = nullptr;

// All three readings are taken before the first check, so that memory the checks themselves
// allocate cannot enter the counts.
TEST(HeapCounter, CountsWhatIsAllocatedUntilItIsFreed) {
    const size_t before = HeapBytesInUse();
    gBlock = new char[100000];
    const size_t during = HeapBytesInUse();
    delete[] gBlock;
    const size_t after = HeapBytesInUse();
    EXPECT_GE(during - before, 100000u);
    // Allows up to 63 bytes of overhead for the block. The difference is unsigned, so a count that
    // fell would wrap to a huge number and fail here.
    EXPECT_LT(during - before, 100000u + 64);
    EXPECT_EQ(after, before);
}

TEST_F(Navigation, MShowsTheAllocatedBytesAsAPlainNumberAndChangesNothing) {
    Move(0, 100, 100);
    const D3DMATRIX rotation = form_->Camera().Rotation();
    std::vector<std::string> texts;
    {
        // The watcher is made before any key is typed and finds the boxes by the application's
        // title. The texts are copied out before it goes at the end of the block.
        MsgBoxWatcher boxes(formlib::ApplicationTitle());
        Type('M');  // only the lower-case letter shows the box
        Type('m');
        ASSERT_TRUE(boxes.WaitForCount(1, 20000));
        texts = boxes.Texts();
    }
    // Exactly one text also proves that the capital M, typed first, showed no box.
    ASSERT_EQ(texts.size(), 1u);
    // Must come before the checks below: an empty text would pass the search for non-digits, and
    // stoull would throw on it.
    ASSERT_FALSE(texts[0].empty());
    EXPECT_EQ(texts[0].find_first_not_of("0123456789"), std::string::npos) << texts[0];
    EXPECT_GT(std::stoull(texts[0]), 0u);
    EXPECT_EQ(form_->Camera().Mode(), TCamera::Idle);
    ExpectMatrixNear(form_->Camera().Rotation(), rotation, 0.0f);
}

}  // namespace
