// The axes box: its round tick values, and on a main form with a real device the labels it draws for bars at
// real-world coordinates: their values against the bars' known coordinates, their places against the
// coordinates' own projection and the label pixels there on the screen, at three turns and after a pan and
// another coordinate system; the picture without the box, the saved picture with it, the registry switch.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/live_view.h"
#include "tests/harness/matrix.h"
#include "tests/harness/registry_values.h"
#include "tests/harness/test_folder.h"
#include "tests/harness/window_helpers.h"
#include "view/axes_box.h"

using namespace harness;

namespace {

TEST(AxesBoxTicks, RoundStepsOfOneTwoOrFiveGiveFourToEightTicksInsideTheRange) {
    const struct {
        double lo, hi, step;
        const char *first, *last;
    } cases[] = {
        {500000, 504000, 1000, "500000", "504000"},  // UTM eastings: whole metres, as the data gives them
        {7000000, 7003000, 500, "7000000", "7003000"},
        {-300, 0, 50, "-300", "0"},
        {0, 1, 0.2, "0.0", "1.0"},
        {-3.5, 3.5, 1, "-3", "3"},
        {0.013, 0.0171, 0.001, "0.013", "0.017"},
        {-1e-3, 2e-3, 5e-4, "-0.0010", "0.0020"},
        {17, 9999, 2000, "2000", "8000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi));
        double step = 0;
        const std::vector<double> values = TickValues(c.lo, c.hi, &step);
        EXPECT_NEAR(step, c.step, c.step * 1e-9);
        ASSERT_GE(values.size(), 4u);
        EXPECT_LE(values.size(), 8u);
        for (const double v : values) {
            EXPECT_GE(v, c.lo - step * 1e-6);
            EXPECT_LE(v, c.hi + step * 1e-6);
            EXPECT_NEAR(v / step, std::round(v / step), 1e-6);
            EXPECT_NEAR(std::atof(TickText(v, step).c_str()), v, step * 1e-6) << TickText(v, step);
        }
        EXPECT_EQ(TickText(values.front(), step), c.first);
        EXPECT_EQ(TickText(values.back(), step), c.last);
    }
    // A side of no size has its one coordinate; so has one too long to count in.
    EXPECT_EQ(TickValues(5, 5), std::vector<double>{5});
    EXPECT_EQ(TickValues(-1.7e308, 1.7e308), std::vector<double>{-1.7e308});
    EXPECT_EQ(TickText(-0.0001, 0.1), "0.0") << "no minus for a zero";
}

// A model placed in UTM coordinates: 4 x 3 columns of 1000 x 1000 m, 3 layers of 100 m down to -300 m.
constexpr double kX0 = 500000, kY0 = 7000000;
std::vector<Bar> UtmBars() {
    std::vector<Bar> bars;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                bars.push_back({kX0 + 1000 * i, kY0 + 1000 * j, -300.0 + 100 * k, kX0 + 1000 * (i + 1),
                                kY0 + 1000 * (j + 1), -200.0 + 100 * k, 100.0 * (i + j + k)});
    return bars;
}
const double kLo[3] = {kX0, kY0, -300}, kHi[3] = {kX0 + 4000, kY0 + 3000, 0};
// The round coordinates a user reads on each axis of that model.
const std::set<std::string> kExpectedTexts[3] = {
    {"500000", "501000", "502000", "503000", "504000"},
    {"7000000", "7000500", "7001000", "7001500", "7002000", "7002500", "7003000"},
    {"-300", "-250", "-200", "-150", "-100", "-50", "0"},
};

bool Lit(const Colour &c) { return c.r > 200 && c.g > 200 && c.b > 200; }

std::string Describe(const TAxesBoxLayout &layout) {
    std::string s = "edges " + std::to_string(layout.edgeOf[0]) + " " + std::to_string(layout.edgeOf[1]) + " " +
                    std::to_string(layout.edgeOf[2]) + ", dropped " + std::to_string(layout.dropped) + ", labels:";
    for (const TAxesBoxLabel &l : layout.labels)
        s += " " + l.text + "@(" + std::to_string(l.rect.left) + "," + std::to_string(l.rect.top) + ")";
    return s;
}

class AxesBox : public LiveFormView {
protected:
    void SetUp() override {
        LiveFormView::SetUp();
        if (HasFatalFailure()) return;
        Import(form_, UtmBars());
        ShowForm();
    }
    // A frame drawn now with the camera as it is, and the client area as the screen then shows it.
    ClientPicture Frame() {
        EXPECT_EQ(form_->DrawFrame(), D3D_OK);
        return Grab(hwnd_);
    }
    RECT Client() const {
        RECT r{};
        GetClientRect(hwnd_, &r);
        return r;
    }
    // From the screen point of value on edge c (0..3) of axis a to the rectangle r.
    double DistanceToRect(int a, int c, double value, const D3DMATRIX &world, const RECT &r) const {
        const int b = (a + 1) % 3, d = (a + 2) % 3;
        double p[4];
        p[a] = value;
        p[b] = (c & 1) ? kHi[b] : kLo[b];
        p[d] = (c & 2) ? kHi[d] : kLo[d];
        p[3] = 1;
        // Through the world and the device's own view, projection and viewport.
        IDirect3DDevice7 *device = form_->DeviceSession().Device();
        D3DMATRIX m[3] = {world};
        device->GetTransform(D3DTRANSFORMSTATE_VIEW, &m[1]);
        device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &m[2]);
        for (const D3DMATRIX &t : m) {
            const float *e = &t._11;
            double q[4];
            for (int j = 0; j < 4; ++j) q[j] = p[0] * e[j] + p[1] * e[4 + j] + p[2] * e[8 + j] + p[3] * e[12 + j];
            std::copy(q, q + 4, p);
        }
        if (!(p[3] > 0)) return HUGE_VAL;
        D3DVIEWPORT7 vp{};
        device->GetViewport(&vp);
        const double x = vp.dwX + (1 + p[0] / p[3]) * vp.dwWidth / 2, y = vp.dwY + (1 - p[1] / p[3]) * vp.dwHeight / 2;
        return std::hypot(std::max({r.left - x, 0.0, x - r.right}), std::max({r.top - y, 0.0, y - r.bottom}));
    }
    // The pixels of the label text within its rectangle.
    static int TextPixels(const ClientPicture &p, const RECT &r) { return p.Count(r, Lit); }

    // Each value label: a coordinate of its axis the user expects, at that coordinate's own place on one of the
    // four edges of the bars' box along its axis, its text drawn there on the screen; none overlapping or cut.
    void ExpectLabelsTellTheCoordinates(const ClientPicture &picture, int *labelledAxes) {
        const TAxesBoxLayout &layout = form_->LastAxesBox();
        ASSERT_TRUE(layout.shown);
        const RECT client = Client();
        int perAxis[3] = {};
        const D3DMATRIX world = form_->Camera().World();
        for (size_t i = 0; i < layout.labels.size(); ++i) {
            const TAxesBoxLabel &l = layout.labels[i];
            SCOPED_TRACE("label \"" + l.text + "\"");
            EXPECT_GE(l.rect.left, 0);
            EXPECT_GE(l.rect.top, 0);
            EXPECT_LE(l.rect.right, client.right);
            EXPECT_LE(l.rect.bottom, client.bottom);
            for (size_t j = 0; j < i; ++j) {
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &l.rect, &layout.labels[j].rect)) << "over \"" << layout.labels[j].text << "\"";
            }
            EXPECT_GT(TextPixels(picture, l.rect), 3) << "no text on the screen there";
            if (l.kind != TAxesBoxLabel::Value) continue;
            ++perAxis[l.axis];
            EXPECT_EQ(kExpectedTexts[l.axis].count(l.text), 1u) << "axis " << l.axis;
            // The coordinate's own place on the screen, on the nearest of the axis's four edges: close to the
            // label, and closer than the other labelled coordinates of the axis on that edge.
            const double value = std::atof(l.text.c_str());
            double nearest = HUGE_VAL, nearestOther = HUGE_VAL;
            for (int c = 0; c < 4; ++c) {
                const double own = DistanceToRect(l.axis, c, value, world, l.rect);
                if (own >= nearest) continue;
                nearest = own;
                nearestOther = HUGE_VAL;
                for (const TAxesBoxLabel &other : layout.labels)
                    if (other.kind == TAxesBoxLabel::Value && other.axis == l.axis && other.text != l.text)
                        nearestOther = std::min(nearestOther,
                                                DistanceToRect(l.axis, c, std::atof(other.text.c_str()), world, l.rect));
            }
            EXPECT_LE(nearest, 16.0) << "far from its coordinate";
            EXPECT_LT(nearest, nearestOther) << "nearer another coordinate";
        }
        *labelledAxes = 0;
        for (int a = 0; a < 3; ++a)
            if (perAxis[a] >= 2) ++*labelledAxes;
    }
};

TEST_F(AxesBox, LabelsGiveTheBarsCoordinatesWhereTheyLieAtEveryTurnPanAndCoordinateSystem) {
    form_->AxesBox->Click();
    ASSERT_TRUE(form_->AxesBoxShown());
    const struct {
        const char *name;
        D3DMATRIX rotation, coordSystem;
        int pan[2];
        bool trueAspect;
    } cases[] = {
        {"a turn about a slanted axis", Turn(1, 1, 0, 0.6), Identity(), {0, 0}, false},
        {"a turn from above", Turn(1, 0, 0, -1.2), Identity(), {0, 0}, false},
        {"a turn from below and aside", Turn(0.3, 1, 0.5, 2.4), Identity(), {0, 0}, false},
        {"panned", Turn(1, 1, 0, 0.6), Identity(), {60, -25}, false},
        // X up, Y to the right: the labels keep the data's own coordinates.
        {"another coordinate system", Turn(1, 1, 0, 0.6), Rows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         {0, 0}, false},
        // The view wider than tall: true proportions narrow the projection, and the box with it.
        {"true proportions", Turn(1, 1, 0, 0.6), Identity(), {0, 0}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form_->SetProportions(c.trueAspect, 1.0);
        form_->Camera().SetCoordSystem(c.coordSystem);
        form_->Camera().SetRotation(c.rotation);
        form_->MenuTFitToBars->Click();
        if (c.pan[0] || c.pan[1]) form_->Camera().Pan(c.pan[0], c.pan[1]);
        const ClientPicture picture = Frame();
        int labelled = 0;
        ExpectLabelsTellTheCoordinates(picture, &labelled);
        EXPECT_GE(labelled, 2) << "two axes at least carry coordinates; " << Describe(form_->LastAxesBox());
    }
}

TEST_F(AxesBox, OffGivesThePictureWithoutItPixelForPixelAndTheLabelsAreDrawnOnlyWhileOn) {
    auto checked = [this] {
        return (GetMenuState(GetMenu(hwnd_), form_->AxesBox->Command(), MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    // In the efficient mode a frame like the last is not drawn again: the switch itself asks for the next one.
    for (const bool efficient : {false, true}) {
        SCOPED_TRACE(efficient ? "efficient mode" : "a frame at every request");
        form_->SetDrawingMode(efficient);
        form_->Camera().SetRotation(Turn(1, 1, 0, efficient ? 0.9 : 0.6));
        form_->MenuTFitToBars->Click();
        const ClientPicture before = Frame();
        EXPECT_FALSE(form_->LastAxesBox().shown) << "off";
        EXPECT_FALSE(checked());
        form_->AxesBox->Click();
        EXPECT_TRUE(checked()) << "the menu item says it is on";
        const ClientPicture on = Frame();
        const TAxesBoxLayout layout = form_->LastAxesBox();
        ASSERT_TRUE(layout.shown);
        ASSERT_FALSE(layout.labels.empty());
        for (const TAxesBoxLabel &l : layout.labels) {
            EXPECT_GT(TextPixels(on, l.rect), 3) << l.text;
            EXPECT_EQ(TextPixels(before, l.rect), 0) << l.text << ": lit without the box";
        }
        form_->AxesBox->Click();
        EXPECT_FALSE(form_->AxesBoxShown());
        EXPECT_FALSE(checked());
        const ClientPicture after = Frame();
        ASSERT_EQ(after.Width(), before.Width());
        ASSERT_EQ(after.Height(), before.Height());
        int differing = 0;
        for (int y = 0; y < before.Height(); ++y)
            for (int x = 0; x < before.Width(); ++x)
                if (!ColourNear(before.At(x, y), after.At(x, y), 0)) ++differing;
        EXPECT_EQ(differing, 0);
        EXPECT_FALSE(form_->LastAxesBox().shown);
    }
}

BOOL CALLBACK FindVisibleDialog(HWND w, LPARAM p) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND *>(p) = w;
    return FALSE;
}

// The save dialog answered with a name, as a user types it.
void TypeNameInSaveDialog(DWORD uiThread, std::string name, bool *found) {
    for (int i = 0; i < 1500 && !*found; ++i) {
        Sleep(10);
        HWND dialog = nullptr;
        EnumThreadWindows(uiThread, FindVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
        HWND box = dialog ? GetDlgItem(dialog, 0x47c) : nullptr;
        if (!box) continue;
        *found = true;
        SetWindowTextA(box, name.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

TEST_F(AxesBox, ASavedPictureHoldsTheBoxAndItsLabels) {
    form_->Camera().SetRotation(Turn(1, 1, 0, 0.6));
    form_->MenuTFitToBars->Click();
    form_->AxesBox->Click();
    Frame();
    const std::string path = TestProgramFolder() + "axes_box.bmp";
    DeleteFileA(path.c_str());
    bool found = false;
    std::thread answer(TypeNameInSaveDialog, GetCurrentThreadId(), path, &found);
    form_->MenuSavescreenshot->Click();
    answer.join();
    ASSERT_TRUE(found) << "no save dialog";
    const ClientPicture saved = ClientPicture::Load(path);
    ASSERT_FALSE(saved.Empty()) << path;
    const TAxesBoxLayout &layout = form_->LastAxesBox();
    ASSERT_TRUE(layout.shown);
    ASSERT_FALSE(layout.labels.empty());
    for (const TAxesBoxLabel &l : layout.labels) EXPECT_GT(TextPixels(saved, l.rect), 3) << l.text;
    // The box's edges in grey.
    int grey = 0;
    for (size_t i = 0; i + 1 < layout.edges.size(); i += 2) {
        const POINT a = layout.edges[i], b = layout.edges[i + 1];
        const Colour c = saved.At((a.x + b.x) / 2, (a.y + b.y) / 2);
        if (ColourNear(c, Colour{128, 128, 128}, 40)) ++grey;
    }
    EXPECT_GE(grey, 3);
    DeleteFileA(path.c_str());
}

TEST_F(AxesBox, TheRegistryValueSwitchesItOnAndAnythingButANonZeroNumberLeavesItOff) {
    ScopedRegistryValue value(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_AXES_BOX_VALUE);
    value.MakeKey();
    value.Remove();
    EXPECT_FALSE(ReadAxesBox()) << "absent";
    value.SetDword(1);
    EXPECT_TRUE(ReadAxesBox());
    value.SetDword(0);
    EXPECT_FALSE(ReadAxesBox());
    value.SetString("1");
    EXPECT_FALSE(ReadAxesBox()) << "a string";
}

}  // namespace
