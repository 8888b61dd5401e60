// True proportions and the vertical exaggeration on a main form with a real device: boxes measured on the
// screen at several window shapes, a flat model stretched along the axis shown upwards, picks on the stretched
// picture, the efficient mode's picture against the default one, the axis cross, the registry values, the
// Settings switch and the exaggeration dialog with its refusals.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cubrix.h"
#include "dialogs/bar_displayer.h"
#include "dialogs/coord_system.h"
#include "dialogs/exaggeration.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/lit_extent.h"
#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/view_support.h"
#include "view/proportions.h"

using namespace harness;

namespace {

// The cross's X arm (green) and Y arm (blue).
Extent Arm(const ClientPicture &p, char channel) {
    return ExtentOf(CrossCorner(p), [&](int x, int y) { return Dominant(p.At(x, y), channel, 96, 48); });
}
// Pixels where a channel differs by more than steps.
int DifferingPixels(const ClientPicture &a, const ClientPicture &b, int steps = 0) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Colour ca = a.At(x, y), cb = b.At(x, y);
            if (std::abs(ca.r - cb.r) > steps || std::abs(ca.g - cb.g) > steps || std::abs(ca.b - cb.b) > steps) ++n;
        }
    return n;
}

class Proportions : public LiveFormView {
protected:
    void SetUp() override {
        LiveFormView::SetUp();
        if (HasFatalFailure()) return;
        trueAspect_.Remove();
        exaggeration_.Remove();
    }
    // The client area of that size (the menu bar may take another height once the width changes), with the
    // device made again for it and a frame of it on the screen.
    void SetClientSize(int width, int height) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            RECT client{}, frame{};
            GetClientRect(hwnd_, &client);
            if (client.right == width && client.bottom == height) break;
            GetWindowRect(hwnd_, &frame);
            SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                         frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
            Pump();
        }
        RECT client{};
        GetClientRect(hwnd_, &client);
        ASSERT_EQ(client.right, width);
        ASSERT_EQ(client.bottom, height);
        ASSERT_TRUE(PumpUntil([&] { return form_->DeviceSession().DeviceReady() && !form_->InFrame(); }));
    }
    // The picture once two grabs a few frames apart agree (the settings of now are drawn) and something is lit.
    ClientPicture Settled() {
        ClientPicture last = Grab(hwnd_);
        ClientPicture now;
        const bool settled = PumpUntil([&] {
            const DWORD start = GetTickCount();
            PumpUntil([&] { return GetTickCount() - start >= 150; }, 1000);
            now = Grab(hwnd_);
            const bool same = DifferingPixels(now, last) == 0 && BarsExtent(now).count > 0;
            last = now;
            return same;
        });
        EXPECT_TRUE(settled) << "the picture did not settle";
        return now;
    }
    // The bar a pick at (x, y) selects, -1 for none.
    int PickAt(int x, int y) {
        SendMessageA(hwnd_, WM_CHAR, 'p', 0);
        SendMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return harness::Scene(form_)->selected;
    }
    void MapAxes(int x, int y, int z) {
        const int32_t codes[3] = {x, y, z};
        form_->Camera().MapAxes(codes);
    }

    ScopedRegistryValue trueAspect_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_TRUE_ASPECT_VALUE};
    ScopedRegistryValue exaggeration_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_VERTICAL_EXAGGERATION_VALUE};
};

TEST_F(Proportions, ATwoToOneBoxIsTwoToOneAtEveryWindowShapeAndStretchedWithoutTrueProportions) {
    // 4 across, 2 up, thin towards the viewer, at the view's centre.
    Import(form_, {{-2, -1, -0.05, 2, 1, 0.05, 500}});
    ShowForm();
    const struct {
        int width, height;
    } shapes[] = {{600, 300}, {300, 450}, {420, 420}};
    for (const auto &shape : shapes) {
        for (bool trueAspect : {true, false}) {
            SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height) +
                         (trueAspect ? ", true proportions" : ", stretched"));
            form_->SetProportions(trueAspect, 1);
            SetClientSize(shape.width, shape.height);
            const ClientPicture p = Settled();
            const Extent box = BarsExtent(p);
            // Stretched, a unit is as wide as a unit is high times the window's width over its height.
            const double expected = trueAspect ? 2.0 : 2.0 * shape.width / shape.height;
            EXPECT_NEAR(box.Ratio(), expected, expected * 0.03) << box.Width() << " x " << box.Height();
            EXPECT_NEAR((box.left + box.right) / 2.0, shape.width / 2.0, 1.5) << "centred across";
            EXPECT_NEAR((box.top + box.bottom) / 2.0, shape.height / 2.0, 1.5) << "centred up";
            // The shorter side keeps the field of view: there the box spans 2 * 0.4 / 2 of it as before.
            const int shorter = std::min(shape.width, shape.height);
            if (trueAspect) EXPECT_NEAR(box.Height(), shorter * 0.2, 2.0);
            // The cross's unit arms: as long across as up with true proportions, a tenth of each half otherwise.
            const Extent x = Arm(p, 'g'), y = Arm(p, 'b');
            EXPECT_NEAR(x.Width(), trueAspect ? shorter / 20.0 : shape.width / 20.0, 1.5);
            EXPECT_NEAR(y.Height(), trueAspect ? shorter / 20.0 : shape.height / 20.0, 1.5);
        }
    }
}

TEST_F(Proportions, ExaggerationFiveStretchesAFlatModelAlongTheAxisShownUpwardsAndTheFitFollows) {
    const struct {
        const char *name;
        int codes[3];       // screen directions of X, Y and Z
        harness::Bar bar;   // 4000 across, 400 along the upward axis, 40 deep
    } cases[] = {
        {"Y up", {dirRight, dirUp, dirInto}, {500000, -400, 6100000, 504000, 0, 6100040, 500}},
        {"Z up", {dirRight, dirInto, dirUp}, {500000, 6100000, -400, 504000, 6100040, 0, 500}},
    };
    ShowForm();
    SetClientSize(600, 400);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Import(form_, {c.bar});
        form_->Camera().ResetAll();
        MapAxes(c.codes[0], c.codes[1], c.codes[2]);
        form_->SetProportions(true, 1);
        form_->MenuTFitToBars->Click();
        const Extent flat = BarsExtent(Settled());
        EXPECT_NEAR(flat.Ratio(), 10, 1.0) << flat.Width() << " x " << flat.Height();
        // A fitted view is fitted again for the new factor.
        form_->SetProportions(true, 5);
        const Extent stretched = BarsExtent(Settled());
        EXPECT_NEAR(stretched.Ratio(), 2, 0.06) << stretched.Width() << " x " << stretched.Height();
        EXPECT_NEAR(stretched.Width(), flat.Width(), 2) << "the axis across keeps its scale";
        EXPECT_NEAR(stretched.Width(), 600 * 0.9, 6) << "fitted across the view with its margin";
        EXPECT_NEAR((stretched.top + stretched.bottom) / 2.0, 200, 1.5) << "centred";
    }
}

TEST_F(Proportions, APanMovesTheStretchedBoxWithThePointerAndANewUpwardAxisIsFittedAgain) {
    Import(form_, {{-2, -1, -0.05, 2, 1, 0.05, 500}});
    ShowForm();
    SetClientSize(600, 300);
    form_->SetProportions(true, 2);
    const Extent before = BarsExtent(Settled());
    EXPECT_NEAR(before.Ratio(), 1, 0.04) << "4 across, 2 stretched twice up";
    Move(0, 300, 150);
    SendMessageA(hwnd_, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(300, 150));
    Move(formlib::ssMiddle, 340, 130);
    Move(formlib::ssMiddle, 370, 115);
    SendMessageA(hwnd_, WM_MBUTTONUP, 0, MAKELPARAM(370, 115));
    const Extent after = BarsExtent(Settled());
    EXPECT_NEAR((after.left + after.right - before.left - before.right) / 2.0, 70, 1.5) << "with the pointer across";
    EXPECT_NEAR((after.top + after.bottom - before.top - before.bottom) / 2.0, -35, 1.5) << "and up";

    // Far from the origin and fitted, the stretch moves to Z when Z is put upwards: fitted again, still in view.
    Import(form_, {{500000, 6100000, -400, 504000, 6100040, 0, 500}});
    form_->MenuTFitToBars->Click();
    WhenModal([this] {
        TCoordSystemDialog *d = form_->CoordSystemDialog;
        for (formlib::TButton *b : {d->RightDirection, d->RUDirection, d->UpDirection}) Press(b);
        Press(d->Apply);
    });
    form_->CoordSystem->Click();
    const Extent upright = BarsExtent(Settled());
    EXPECT_NEAR(upright.Ratio(), 4000.0 / 800, 0.2) << upright.Width() << " x " << upright.Height();
    EXPECT_NEAR((upright.top + upright.bottom) / 2.0, 150, 1.5) << "centred";
}

TEST_F(Proportions, APickOnTheStretchedPictureFindsTheLayerThereAndShowsItsOwnCoordinates) {
    // Three layers of 10 one above the other, 1000 wide; row k lies from 10k to 10k + 10.
    Import(form_, {{0, 0, 0, 1000, 10, 10, 0}, {0, 10, 0, 1000, 20, 10, 500}, {0, 20, 0, 1000, 30, 10, 1000}});
    ShowForm();
    SetClientSize(600, 400);
    form_->SetProportions(true, 5);
    form_->MenuTFitToBars->Click();
    const Extent stack = BarsExtent(Settled());
    ASSERT_GT(stack.Height(), 60) << "the three layers, stretched";
    const int x = (stack.left + stack.right) / 2;
    int topLayerY = 0;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The top third is the top layer, row 2.
        const int y = stack.top + static_cast<int>(stack.Height() * (2 - row + 0.5) / 3);
        if (row == 2) topLayerY = y;
        EXPECT_EQ(PickAt(x, y), row);
        const EX_PICKINFO &shown = form_->BarDisplayer->ShownBar;
        EXPECT_EQ(shown.minY, 10.0f * row) << "the bar's own bounds, not the stretched ones";
        EXPECT_EQ(shown.maxY, 10.0f * row + 10);
        EXPECT_EQ(shown.maxX, 1000.0f);
        EXPECT_EQ(TextOf(form_->BarDisplayer->maxYvalue), std::to_string(10 * row + 10));
    }
    // Without the stretch the layers are a fifth as high: nothing lies where the top one was.
    form_->SetProportions(true, 1);
    Settled();
    EXPECT_EQ(PickAt(x, topLayerY), -1);
}

TEST_F(Proportions, TheEfficientModeDrawsTheSamePictureForEachChoice) {
    const std::vector<harness::Bar> scene = {{-1.5, -1.5, -1.5, 1.5, 1.5, 1.5, 500}, {-3.5, -3.5, -1, -2.5, -2.5, 1, 0},
                                             {1.5, -3.5, -1, 2.5, -2.5, 1, 750},    {-2, 2.5, 0, -0.5, 3.5, 2, 900}};
    const struct {
        bool trueAspect;
        double exaggeration;
    } choices[] = {{false, 1}, {true, 1}, {false, 5}, {true, 3}};
    ClientPicture specified;
    ShowForm();
    SetClientSize(560, 300);
    for (const auto &c : choices) {
        SCOPED_TRACE(std::to_string(c.trueAspect) + ", " + std::to_string(c.exaggeration));
        ClientPicture pictures[2];
        for (bool efficient : {false, true}) {
            // An empty scene between, so that the efficient mode's picture is one it drew itself.
            Import(form_, {});
            ASSERT_TRUE(WaitForPicture([](const ClientPicture &p) { return BarsExtent(p).count == 0; }));
            form_->SetDrawingMode(efficient);
            Import(form_, scene);
            form_->Camera().ResetAll();
            Turn(*form_, 0.4f);
            form_->SetProportions(c.trueAspect, c.exaggeration);
            form_->MenuTFitToBars->Click();
            pictures[efficient] = Settled();
        }
        // The efficient mode's colours may differ by up to 3 steps a channel with the built-in painter.
        EXPECT_EQ(DifferingPixels(pictures[0], pictures[1], 3), 0);
        EXPECT_GT(BarsExtent(pictures[1]).count, 1000);
        if (!c.trueAspect && c.exaggeration == 1)
            specified = pictures[0];
        else
            EXPECT_GT(DifferingPixels(pictures[0], specified, 3), 1000) << "the choice changed the picture";
    }
    form_->SetDrawingMode(false);
}

TEST_F(Proportions, TheSwitchStoresItsChoiceShowsItInTheMenuAndRedrawsTheEfficientModesPicture) {
    Import(form_, {{-2, -1, -0.05, 2, 1, 0.05, 500}});
    ShowForm();
    SetClientSize(600, 300);
    const auto ratioNear = [](double ratio) {
        // The box alone, not a client area that no frame covers.
        return [ratio](const ClientPicture &p) {
            const Extent e = BarsExtent(p);
            return e.Width() < p.Width() / 2 && std::fabs(e.Ratio() - ratio) < 0.12;
        };
    };
    ClientPicture last;
    ASSERT_TRUE(WaitForPicture(ratioNear(4), &last)) << "stretched: " << BarsExtent(last).Width() << " x "
                                                     << BarsExtent(last).Height();
    // Nothing but the projection changes from here on: the efficient mode must not take the frame for the last.
    form_->SetDrawingMode(true);
    const UINT command = form_->TrueProportions->Command();
    const auto checked = [&] { return (GetMenuState(GetMenu(hwnd_), command, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    EXPECT_FALSE(checked());
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        form_->TrueProportions->Click();
        EXPECT_EQ(form_->Camera().TrueAspect(), on);
        EXPECT_EQ(checked(), on);
        EXPECT_EQ(trueAspect_.Type(), static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(ReadTrueAspect(), on) << "what the next call reads";
        EXPECT_TRUE(WaitForPicture(ratioNear(on ? 2 : 4), &last))
            << BarsExtent(last).Width() << " x " << BarsExtent(last).Height();
    }
    form_->SetDrawingMode(false);
}

TEST_F(Proportions, TheStoredFactorCountsOnlyAsATextInRange) {
    const struct {
        const char *text;  // nullptr: a DWORD of 5
        double factor;
    } cases[] = {{"3", 3},     {"2.5", 2.5}, {" 7 ", 7},   {"0.001", 0.001}, {"1000", 1000}, {"0", 1},
                 {"-2", 1},    {"1001", 1},  {"0,5", 1},   {"abc", 1},       {"3x", 1},      {"", 1},
                 {"nan", 1},   {nullptr, 1}};
    EXPECT_EQ(ReadExaggeration(), 1.0) << "absent";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "DWORD 5");
        if (c.text)
            exaggeration_.SetString(c.text);
        else
            exaggeration_.SetDword(5);
        EXPECT_EQ(ReadExaggeration(), c.factor);
    }
}

TEST_F(Proportions, TheDialogRefusesBadFactorsAndStoresAGoodOne) {
    MsgBoxWatcher reports;
    TExaggerationForm *dialog = form_->ExaggerationDialog;
    ASSERT_NE(dialog, nullptr);
    MapAxes(dirRight, dirInto, dirUp);
    std::string offered, axis;
    WhenModal([&] {
        offered = TextOf(dialog->FactorEdit);
        axis = TextOf(dialog->AxisLabel);
        for (const char *bad : {"abc", "0", "-3", "1001"}) {
            SetWindowTextA(dialog->FactorEdit->Handle(), bad);
            Press(dialog->OKButton);
        }
        SetWindowTextA(dialog->FactorEdit->Handle(), "2.5");
        Press(dialog->OKButton);
    });
    form_->MenuTExaggeration->Click();
    EXPECT_EQ(offered, "1");
    EXPECT_EQ(axis, "Axis shown upwards: Z");
    EXPECT_EQ(reports.Texts(), (std::vector<std::string>{
                                   "factor: 'abc' is not a valid floating point value",
                                   "factor (0) must be from 0.001 to 1000",
                                   "factor (-3) must be from 0.001 to 1000",
                                   "factor (1001) must be from 0.001 to 1000",
                               }));
    EXPECT_EQ(form_->Camera().Exaggeration(), 2.5);
    EXPECT_EQ(ReadExaggeration(), 2.5) << "stored for the next call";
    EXPECT_EQ(form_->Camera().ExaggerationMatrix()._33, 2.5f) << "on Z, the axis shown upwards";

    // Cancel changes nothing.
    WhenModal([&] {
        offered = TextOf(dialog->FactorEdit);
        SetWindowTextA(dialog->FactorEdit->Handle(), "9");
        Press(dialog->CancelButton);
    });
    form_->MenuTExaggeration->Click();
    EXPECT_EQ(offered, "2.5");
    EXPECT_EQ(form_->Camera().Exaggeration(), 2.5);
    EXPECT_EQ(ReadExaggeration(), 2.5);
    EXPECT_EQ(reports.Texts().size(), 4u);
}

}  // namespace
