// The coordinate-system dialog on a main form made as the library makes it: the buttons and the sketch through
// a showing, the matrix Apply writes, what Cancel keeps, and the picture and axis cross that follow.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dialogs/coord_system.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/live_view.h"

namespace {

using namespace harness;

// Drives the modal dialog as a user would and checks what each click leaves behind. Run queues a
// script, opens the dialog from the menu, presses direction buttons by code and takes a
// DialogState snapshot before the first click and after each one. The tests compare those
// snapshots, the camera's matrix rows or the rendered picture with what the chosen codes imply.
// The direction codes double as array indices throughout, for buttons, captions, opposites and
// line ends, so their numbers are pinned at compile time.
enum Code { Up = dirUp, Into = dirInto, Right = dirRight, Down = dirDown, OutOf = dirOutOf, Left = dirLeft };
static_assert(Up == 0 && Into == 1 && Right == 2 && Down == 3 && OutOf == 4 && Left == 5 && kDirectionCount == 6,
              "the dialog's direction codes keep their numbers");

// The array order is the code order: the upper right corner button stands for Into (1), the lower
// left one for OutOf (4). The index is not checked, so code must be 0 to 5.
formlib::TButton *ButtonOf(TCoordSystemDialog *d, int code) {
    formlib::TButton *const buttons[] = {d->UpDirection, d->RUDirection,  d->RightDirection,
                                         d->DownDirection, d->LDDirection, d->LeftDirection};
    return buttons[code];
}

// What the dialog's windows show at one moment.
struct DialogState {
    // This array and the two below are indexed by direction code.
    std::string captions[6];
    bool enabled[6], visible[6];
    bool applyEnabled;
    int step;
    int nonWhite;  // pixels of the sketch that are not white
    // A button counts only when it is both enabled and visible, because a chosen direction stays
    // visible but disabled while its opposite is hidden.
    std::set<int> usable() const {
        std::set<int> codes;
        for (int c = 0; c < 6; ++c)
            if (enabled[c] && visible[c]) codes.insert(c);
        return codes;
    }
};

// Asks the windows themselves rather than the controls' properties. IsWindowVisible also needs the
// parents to be visible, so this has to run while the dialog is showing; otherwise no direction is
// usable.
DialogState Read(TCoordSystemDialog *d) {
    // The zero initialisation matters for nonWhite, which is only ever incremented below.
    DialogState s{};
    for (int c = 0; c < 6; ++c) {
        HWND h = ButtonOf(d, c)->Handle();
        s.captions[c] = TextOf(ButtonOf(d, c));
        s.enabled[c] = IsWindowEnabled(h) != FALSE;
        s.visible[c] = IsWindowVisible(h) != FALSE;
    }
    s.applyEnabled = IsWindowEnabled(d->Apply->Handle()) != FALSE;
    s.step = d->Step;
    HDC dc = d->CSImage->Canvas()->Handle();
    for (int y = 0; y < d->CSImage->Height(); ++y)
        for (int x = 0; x < d->CSImage->Width(); ++x)
            if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) ++s.nonWhite;
    return s;
}

// The first two are expected to apply the choice, the last three to discard it.
enum class Finish { ApplyButton, EnterKey, CancelButton, EscKey, CloseBox };

// The first three elements of one matrix row: the screen direction given to one data axis.
struct Row {
    float x, y, z;
};

class CoordSystem : public LiveView {
protected:
    void SetUp() override {
        LiveView::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked before a form is built on it.
        if (HasFatalFailure()) return;
        stored_.Remove();  // the default painter, whatever an earlier run left
        MakeForm();
        dialog_ = form_->CoordSystemDialog;
        ASSERT_NE(dialog_, nullptr);
    }

    // Opens the dialog with the menu command, reads it at the start and after each click of codes, and
    // ends the showing the given way. Each inspect(i, dialog) runs after click i (0: before the first).
    std::vector<DialogState> Run(const std::vector<int> &codes, Finish finish,
                                 const std::function<void(size_t, TCoordSystemDialog *)> &inspect = nullptr) {
        // Filled by reference from the callback during the showing, and complete once Click has
        // returned.
        std::vector<DialogState> states;
        TCoordSystemDialog *d = dialog_;
        // Registered before the menu click below, because the modal showing does not give control
        // back to this function until the dialog has ended.
        WhenModal([&, d] {
            // This first snapshot makes the result one longer than codes: states[i] is the dialog
            // after i clicks.
            states.push_back(Read(d));
            if (inspect) inspect(0, d);
            for (size_t i = 0; i < codes.size(); ++i) {
                Press(ButtonOf(d, codes[i]));
                states.push_back(Read(d));
                if (inspect) inspect(i + 1, d);
            }
            // The keys go to Apply's window whichever way its state stands. They are posted rather
            // than sent, so they pass through the message loop instead of going straight to the
            // window procedure.
            HWND focus = d->Apply->Handle();
            switch (finish) {
            case Finish::ApplyButton: Press(d->Apply); break;
            case Finish::CancelButton: Press(d->Button2); break;
            case Finish::EnterKey: PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 0); break;
            case Finish::EscKey: PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0); break;
            case Finish::CloseBox: PostMessageA(d->Handle(), WM_CLOSE, 0, 0); break;
            }
        });
        form_->CoordSystem->Click();
        return states;
    }

    std::vector<Row> Rows() const {
        const D3DMATRIX &m = form_->Camera().CoordSystem();
        return {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
    }
    // Expands along the first row. With rows of 0 and ±1 the result is exact: (1,0,0), (0,0,1),
    // (0,1,0) gives 1 * (0*0 - 1*1) = -1, a mirrored system.
    float Determinant() const {
        const D3DMATRIX &m = form_->Camera().CoordSystem();
        return m._11 * (m._22 * m._33 - m._23 * m._32) - m._12 * (m._21 * m._33 - m._23 * m._31) +
               m._13 * (m._21 * m._32 - m._22 * m._31);
    }

    // One long bar along the data's X axis.
    void ShowLongBar() {
        // Eight units long in X but only two in Y, so it can light one opposite pair of probes and
        // leave the other pair dark.
        Import(form_, {{-4, -1, -0.5, 4, 1, 0.5, 0}});
        ShowForm();
    }
    // The dark probes matter as much as the lit ones: a picture lit all over must not pass.
    static bool Across(const ClientPicture &p) {
        return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)) && Dark(p, TopProbe(p)) &&
               Dark(p, BottomProbe(p));
    }
    // The same bar once X points up or down the screen.
    static bool Upright(const ClientPicture &p) {
        return MostlyLit(p, TopProbe(p)) && MostlyLit(p, BottomProbe(p)) && Dark(p, LeftProbe(p)) &&
               Dark(p, RightProbe(p));
    }
    // The axis cross starts at 95 % across, 10 % down; X is its green line.
    static int GreenRightOfCross(const ClientPicture &p) { return p.CountDominant(p.Fraction(0.96, 0.08, 1.0, 0.12), 'g'); }
    // The region ends at 9 % down, just short of the cross's start at 10 %, so the start itself is
    // not counted as a line going up.
    static int GreenAboveCross(const ClientPicture &p) { return p.CountDominant(p.Fraction(0.93, 0.04, 0.97, 0.09), 'g'); }

    TCoordSystemDialog *dialog_ = nullptr;
    ScopedActivePainter stored_;  // the form's start-up reads it
};

// Exact comparison suits these rows of 0 and ±1, and it treats a negative zero as equal to zero.
bool operator==(const Row &a, const Row &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Lets a failed comparison print the rows as numbers.
std::ostream &operator<<(std::ostream &os, const Row &r) { return os << "(" << r.x << ", " << r.y << ", " << r.z << ")"; }

TEST_F(CoordSystem, DialogIsBuiltFromItsResource) {
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The expected sizes are given at 120 pixels per inch. At 96, a width of 394 becomes 394 * 96
    // / 120 = 315.2, which MulDiv rounds to 315.
    auto scaled = [ppi](int v) { return MulDiv(v, ppi, 120); };
    RECT client{};
    GetClientRect(dialog_->Handle(), &client);
    // Scaled edges: a pixel either way from the scaled size.
    EXPECT_NEAR(client.right, scaled(394), 1);
    EXPECT_NEAR(client.bottom, scaled(248), 1);
    EXPECT_EQ(TextOf(dialog_), "Change coordinate system");
    EXPECT_EQ(TextOf(dialog_->Apply), "Apply");
    EXPECT_EQ(TextOf(dialog_->Button2), "Cancel");
    EXPECT_TRUE(dialog_->Apply->Default);
    EXPECT_TRUE(dialog_->Button2->Cancel);
    EXPECT_EQ(dialog_->Apply->ModalResult, formlib::mrOk);
    EXPECT_EQ(dialog_->Button2->ModalResult, formlib::mrCancel);
    EXPECT_NEAR(dialog_->CSImage->Width(), scaled(177), 1);
    EXPECT_NEAR(dialog_->CSImage->Height(), scaled(153), 1);
    // Around the image: up and down at the middle of its top and bottom, the corners' buttons at its corners.
    EXPECT_EQ(dialog_->UpDirection->Top(), 0);
    EXPECT_EQ(dialog_->LDDirection->Top(), dialog_->DownDirection->Top());
    EXPECT_EQ(dialog_->RUDirection->Left(), dialog_->RightDirection->Left());
    EXPECT_EQ(dialog_->LeftDirection->Left(), dialog_->LDDirection->Left());
}

TEST_F(CoordSystem, EveryShowingStartsFromABlankSketchWithSixUnlabelledButtons) {
    // The second showing is the real check: the first one ends with two directions chosen and two
    // lines drawn, none of which may reappear.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        const std::vector<DialogState> s = Run({Right, Into}, Finish::CancelButton);
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s[0].usable(), (std::set<int>{0, 1, 2, 3, 4, 5}));
        for (int c = 0; c < 6; ++c) EXPECT_EQ(s[0].captions[c], "") << c;
        EXPECT_FALSE(s[0].applyEnabled);
        EXPECT_EQ(s[0].step, 1);
        EXPECT_EQ(s[0].nonWhite, 0);
        EXPECT_GT(s[2].nonWhite, 0) << "two lines drawn";
    }
}

TEST_F(CoordSystem, EachClickLabelsItsButtonHidesTheOppositeAndLeavesTheUsableDirections) {
    struct Case {
        int x, y, z;
        std::set<int> afterX, afterY;  // usable directions
    };
    // In the first case Right as X removes Right and Left, leaving four directions; Up as Y
    // removes Up and Down, leaving Into and OutOf; Into as Z leaves none.
    const Case cases[] = {
        {Right, Up, Into, {Up, Into, Down, OutOf}, {Into, OutOf}},
        {Into, Left, Down, {Up, Right, Down, Left}, {Up, Down}},
        {Down, OutOf, Right, {Into, Right, OutOf, Left}, {Right, Left}},
    };
    // Indexed by code; opposites lie three apart, so Up (0) pairs with Down (3).
    const int opposite[6] = {Down, OutOf, Left, Up, Into, Right};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
        const std::vector<DialogState> s = Run({c.x, c.y, c.z}, Finish::CancelButton);
        ASSERT_EQ(s.size(), 4u);
        EXPECT_EQ(s[1].usable(), c.afterX);
        EXPECT_EQ(s[2].usable(), c.afterY);
        EXPECT_EQ(s[3].usable(), std::set<int>{});
        EXPECT_EQ(s[1].captions[c.x], "X");
        EXPECT_EQ(s[2].captions[c.y], "Y");
        EXPECT_EQ(s[3].captions[c.z], "Z");
        for (int chosen : {c.x, c.y, c.z}) {
            EXPECT_TRUE(s[3].visible[chosen]) << chosen;
            EXPECT_FALSE(s[3].enabled[chosen]) << chosen;
            EXPECT_FALSE(s[3].visible[opposite[chosen]]) << opposite[chosen];
        }
        EXPECT_FALSE(s[2].applyEnabled);
        EXPECT_TRUE(s[3].applyEnabled);
        // The step starts at 1 and rises with each choice, so 4 means all three axes are set.
        EXPECT_EQ(s[3].step, 4);
    }
}

TEST_F(CoordSystem, SketchDrawsALineFromTheCentreTowardsEachChosenDirection) {
    // A point three quarters of the way from the centre to each direction's end.
    auto probe = [](TCoordSystemDialog *d, int code) {
        const int w = d->CSImage->Width(), h = d->CSImage->Height();
        // Image coordinates, with y growing downwards: Into ends at the upper right corner and
        // OutOf at the lower left.
        const int ends[6][2] = {{w / 2, 0}, {w, 0}, {w, h / 2}, {w / 2, h}, {0, h}, {0, h / 2}};
        // One part centre to three parts end. In an image 177 wide, Right gives x = (88 + 3 * 177)
        // / 4 = 154.
        const int x = (w / 2 + 3 * ends[code][0]) / 4, y = (h / 2 + 3 * ends[code][1]) / 4;
        HDC dc = d->CSImage->Canvas()->Handle();
        // The line may fall a pixel beside the rounded point.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((GetPixel(dc, x + dx, y + dy) & 0xFFFFFF) == 0) return true;
        return false;
    };
    // The two sequences together cover all six directions.
    for (const std::vector<int> &codes : {std::vector<int>{Right, Up, Into}, std::vector<int>{Left, Down, OutOf}}) {
        std::vector<std::vector<bool>> drawn;
        Run(codes, Finish::CancelButton, [&](size_t, TCoordSystemDialog *d) {
            std::vector<bool> lines;
            for (int c = 0; c < 6; ++c) lines.push_back(probe(d, c));
            drawn.push_back(lines);
        });
        ASSERT_EQ(drawn.size(), 4u);
        for (size_t i = 0; i <= 3; ++i)
            for (int c = 0; c < 6; ++c) {
                bool chosen = false;
                // Only the first i codes have been clicked at this point, so a line drawn too
                // early fails as surely as a missing one.
                for (size_t k = 0; k < i; ++k) chosen = chosen || codes[k] == c;
                EXPECT_EQ(drawn[i][c], chosen) << "after " << i << " clicks, direction " << c;
            }
    }
}

TEST_F(CoordSystem, ApplyWritesTheChosenRowsAndOnlyTheirFirstThreeElements) {
    struct Case {
        int x, y, z;
        Row rows[3];
        float determinant;
    };
    // Row 1 belongs to X, row 2 to Y, row 3 to Z. Right, Up and Into are the positive unit vectors
    // of the three columns, the other directions their negatives: Into for X gives (0,0,1), Left
    // for Y gives (-1,0,0).
    const Case cases[] = {
        {Right, Up, Into, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1},
        {Right, Into, Up, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, -1},
        {Up, Right, Into, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, -1},
        {Left, Down, OutOf, {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, -1},
        {Into, Left, Up, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, -1},
        {Up, Left, Into, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, 1},  // a quarter turn
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
        // Marks in the elements Apply must leave alone.
        D3DMATRIX marked = form_->Camera().CoordSystem();
        // Quarters and halves are exact in single precision, so the comparison after Apply can be
        // exact too.
        marked._14 = marked._24 = marked._34 = 0.25f;
        marked._41 = marked._42 = marked._43 = 0.5f;
        marked._44 = 1.0f;
        form_->Camera().SetCoordSystem(marked);
        const D3DMATRIX &m = form_->Camera().CoordSystem();
        Run({c.x, c.y, c.z}, Finish::ApplyButton);
        EXPECT_EQ(Rows(), (std::vector<Row>{c.rows[0], c.rows[1], c.rows[2]}));
        EXPECT_EQ(Determinant(), c.determinant);
        EXPECT_EQ((std::vector<float>{m._14, m._24, m._34, m._41, m._42, m._43, m._44}),
                  (std::vector<float>{0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, 1.0f}));
        EXPECT_EQ((std::vector<int>{dialog_->XDirection, dialog_->YDirection, dialog_->ZDirection}),
                  (std::vector<int>{c.x, c.y, c.z}));
    }
}

TEST_F(CoordSystem, EnterAppliesOnlyOnceAllThreeAxesAreChosen) {
    bool openAfterEarlyEnter = false;
    // Only two codes are passed. The third is pressed inside the callback after the early Enter,
    // so that Run's own closing Enter finds Apply enabled.
    Run({Up, Right}, Finish::EnterKey, [&](size_t clicks, TCoordSystemDialog *d) {
        if (clicks != 2) return;
        PostMessageA(d->Apply->Handle(), WM_KEYDOWN, VK_RETURN, 0);
        // The posted key must be handled before the window's visibility says anything about it.
        Pump();
        openAfterEarlyEnter = IsWindowVisible(d->Handle()) != FALSE;
        Press(ButtonOf(d, Into));
    });
    EXPECT_TRUE(openAfterEarlyEnter) << "Enter does nothing while Apply is disabled";
    EXPECT_EQ(Rows(), (std::vector<Row>{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}));
}

TEST_F(CoordSystem, CancelEscAndTheCloseBoxLeaveTheMatrixAndThePicture) {
    ShowLongBar();
    ClientPicture p;
    ASSERT_TRUE(WaitForPicture(Across, &p)) << "the bar lies across before";
    const std::vector<Row> before = Rows();
    for (Finish how : {Finish::CancelButton, Finish::EscKey, Finish::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        // All three axes are chosen, so Apply is enabled and would turn the bar upright; only the
        // way of ending keeps the old matrix.
        Run({Up, Right, Into}, how);
        EXPECT_EQ(Rows(), before);
        EXPECT_TRUE(WaitForPicture(Across, &p)) << "still across";
    }
}

TEST_F(CoordSystem, PictureAndAxisCrossFollowTheChoiceAndResetAllKeepsIt) {
    ShowLongBar();
    ClientPicture p;
    ASSERT_TRUE(WaitForPicture([](const ClientPicture &p) { return Across(p) && GreenRightOfCross(p) > 0; }, &p))
        << "X across the screen, the cross's X line to the right";
    // Rules out a green line upwards beforehand, so that finding one after Apply proves a change.
    EXPECT_EQ(GreenAboveCross(p), 0);

    // X goes up and Y to the right, which turns the long bar upright.
    Run({Up, Right, Into}, Finish::ApplyButton);
    EXPECT_TRUE(WaitForPicture([](const ClientPicture &p) { return Upright(p) && GreenAboveCross(p) > 0; }, &p))
        << "X up the screen, the cross's X line upwards";
    EXPECT_EQ(GreenRightOfCross(p), 0);
    const std::vector<Row> chosen = Rows();

    // Both reset commands run before the check, so neither may touch the chosen rows.
    form_->MenuTResetAllTransformations->Click();
    form_->MenuTResetRotate->Click();
    EXPECT_EQ(Rows(), chosen);
    EXPECT_TRUE(WaitForPicture([](const ClientPicture &p) { return Upright(p) && GreenAboveCross(p) > 0; }, &p))
        << "the resets keep the choice";
}

}  // namespace
