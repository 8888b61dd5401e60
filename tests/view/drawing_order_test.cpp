// The drawing orders on a main form with a real device: the two-bar fixture (a near bar of value 0 and a far
// one of value 1000, listed either way) as listed, far to near and opaque, in the default and the efficient
// mode; the re-sort when the view turns; the selected bar's edges; picking; the registry value and the menu;
// the colour scale's opacity that follows the value, which shows a block buried in a layered host.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "cubrix.h"
#include "host/scoped_registry_value.h"
#include "painters/colour_scale_painter.h"
#include "tests/harness/live_view.h"
#include "tests/harness/matrix.h"
#include "tests/harness/registry_values.h"
#include "view/d3d_init.h"
#include "view/drawing_order.h"
#include "view/face_lighting.h"

using namespace harness;

namespace {

// A frame's picture as the device drew it into the back surface.
struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> bgrx;  // 4 bytes a pixel, rows top first
    Colour At(int x, int y) const {
        const unsigned char *p = &bgrx[(static_cast<size_t>(y) * width + x) * 4];
        return {p[2], p[1], p[0]};
    }
    Colour Centre() const { return At(width / 2, height / 2); }
};

// Pixels in which two frames of one size differ by more than tol in a channel.
int Differing(const Frame &a, const Frame &b, int tol = 0) {
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!ColourNear(a.At(x, y), b.At(x, y), tol)) ++n;
    return n;
}

const char *Name(TDrawingOrder order) {
    switch (order) {
    case TDrawingOrder::AsListed: return "as listed";
    case TDrawingOrder::FarToNear: return "far to near";
    default: return "opaque";
    }
}

const Bar kNear = {-1, -1, -1, 1, 1, 0, 0}, kFar = {-1, -1, 2, 1, 1, 3, 1000};
const TDrawingOrder kOrders[] = {TDrawingOrder::AsListed, TDrawingOrder::FarToNear, TDrawingOrder::Opaque};

class DrawingOrderView : public LiveFormView {
protected:
    DrawingOrderView() { painter_.Remove(); }  // the default painter, whatever the prefix holds
    void SetUp() override {
        LiveFormView::SetUp();
        if (HasFatalFailure()) return;
        ShowForm();
    }
    void TearDown() override {
        // A test that failed part way leaves no order for the next form.
        if (form_) form_->SetDrawingOrder(TDrawingOrder::AsListed);
        LiveFormView::TearDown();
    }
    // A frame drawn now (the render thread's wait here: this thread draws it), read from the back surface.
    Frame Draw() {
        Frame f;
        EXPECT_EQ(form_->DrawFrame(), D3D_OK);
        IDirectDrawSurface7 *back = form_->DeviceSession().BackSurface();
        DDSURFACEDESC2 sd = {};
        sd.dwSize = sizeof sd;
        if (!back || FAILED(back->Lock(nullptr, &sd, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) {
            ADD_FAILURE() << "no back surface to read";
            return f;
        }
        EXPECT_EQ(sd.ddpfPixelFormat.dwRGBBitCount, 32u) << "the test reads 32-bit pixels";
        if (sd.ddpfPixelFormat.dwRGBBitCount == 32) {
            f.width = static_cast<int>(sd.dwWidth);
            f.height = static_cast<int>(sd.dwHeight);
            for (DWORD y = 0; y < sd.dwHeight; ++y) {
                const auto *row = static_cast<const unsigned char *>(sd.lpSurface) + y * sd.lPitch;
                f.bgrx.insert(f.bgrx.end(), row, row + sd.dwWidth * 4);
            }
        }
        back->Unlock(nullptr);
        return f;
    }
    Frame DrawScene(const std::vector<Bar> &bars, TDrawingOrder order, bool efficient) {
        Import(form_, bars);
        form_->SetDrawingMode(efficient);
        form_->SetDrawingOrder(order);
        EXPECT_TRUE(form_->DeviceSession().DeviceReady());
        return Draw();
    }
    // The bar a pick at the view's centre selects, -1 for none.
    int PickAtCentre() {
        RECT client{};
        GetClientRect(hwnd_, &client);
        SendMessageA(hwnd_, WM_CHAR, 'p', 0);
        SendMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 2));
        SendMessageA(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, client.bottom / 2));
        return Scene(form_)->selected;
    }

    ScopedActivePainter painter_;
    ScopedRegistryValue order_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_DRAWING_ORDER_VALUE};
};

TEST_F(DrawingOrderView, TheRowsOrderDecidesTheColourOnlyAsListed) {
    const Colour greenish = {205, 255, 31}, reddish = {255, 205, 31};
    for (const bool efficient : {false, true}) {
        SCOPED_TRACE(efficient ? "efficient mode" : "default mode");
        const Frame listedNearFirst = DrawScene({kNear, kFar}, TDrawingOrder::AsListed, efficient);
        const Frame listedFarFirst = DrawScene({kFar, kNear}, TDrawingOrder::AsListed, efficient);
        const Colour a = listedNearFirst.Centre(), b = listedFarFirst.Centre();
        EXPECT_TRUE(ColourNear(a, greenish, 2)) << a.r << "," << a.g << "," << a.b;
        EXPECT_TRUE(ColourNear(b, reddish, 2)) << b.r << "," << b.g << "," << b.b;

        // Far to near draws the far bar first whichever row it is in: the picture of the far-first listing.
        const Frame sortedNearFirst = DrawScene({kNear, kFar}, TDrawingOrder::FarToNear, efficient);
        const Frame sortedFarFirst = DrawScene({kFar, kNear}, TDrawingOrder::FarToNear, efficient);
        EXPECT_EQ(Differing(sortedNearFirst, sortedFarFirst), 0);
        EXPECT_EQ(Differing(sortedNearFirst, listedFarFirst), 0);

        // Opaque: the near bar hides the far one, which changes nothing of the picture.
        const Frame opaqueNearFirst = DrawScene({kNear, kFar}, TDrawingOrder::Opaque, efficient);
        const Frame opaqueFarFirst = DrawScene({kFar, kNear}, TDrawingOrder::Opaque, efficient);
        const Frame opaqueNearOnly = DrawScene({kNear}, TDrawingOrder::Opaque, efficient);
        EXPECT_EQ(Differing(opaqueNearFirst, opaqueFarFirst), 0);
        EXPECT_EQ(Differing(opaqueNearFirst, opaqueNearOnly), 0);
        const Colour o = opaqueNearFirst.Centre();
        EXPECT_FALSE(ColourNear(o, greenish, 8) || ColourNear(o, reddish, 8)) << o.r << "," << o.g << "," << o.b;
        EXPECT_TRUE(form_->DeviceSession().HasDepth());
    }
}

TEST_F(DrawingOrderView, TheEfficientModesPicturesAreTheDefaultModesInEachOrder) {
    // A scene whose bars overlap at every turn: 12 rows of bars in depth, values across the painter's range;
    // more bars than one block of the far-to-near order holds.
    std::vector<Bar> bars;
    for (int i = 0; i < 12 * 12 * 12; ++i)
        bars.push_back({i % 12 * 0.3 - 1.8, i / 12 % 12 * 0.3 - 1.8, i / 144 * 0.3 - 1.8, i % 12 * 0.3 - 1.6,
                        i / 12 % 12 * 0.3 - 1.6, i / 144 * 0.3 - 1.6, static_cast<double>(i * 37 % 1000)});
    form_->Camera().SetRotation(Turn(1, 1, 0, 0.7));
    for (TDrawingOrder order : kOrders) {
        SCOPED_TRACE(Name(order));
        const Frame plain = DrawScene(bars, order, false);
        const Frame efficient = DrawScene(bars, order, true);
        // The kept lists give the painter's colours through 8-bit vertex colours: within 3 steps a channel.
        EXPECT_EQ(Differing(plain, efficient, 3), 0);
        EXPECT_GT(Differing(plain, Frame{plain.width, plain.height,
                                         std::vector<unsigned char>(plain.bgrx.size(), 0)}),
                  1000)
            << "bars drawn";
    }
}

TEST_F(DrawingOrderView, FarToNearSortsAgainWhenTheViewTurnsAndOnlyThen) {
    for (const bool efficient : {false, true}) {
        SCOPED_TRACE(efficient ? "efficient mode" : "default mode");
        form_->Camera().SetRotation(Turn(0, 1, 0, 0));
        DrawScene({kNear, kFar}, TDrawingOrder::FarToNear, efficient);
        const uint32_t sorts = form_->BarOrder().Sorts();
        Draw();
        EXPECT_EQ(form_->BarOrder().Sorts(), sorts) << "the same view, the same order";
        // Half a turn about y: the bar of value 1000 comes to the front, and is drawn last in either listing,
        // as the near-first listing draws it.
        form_->Camera().SetRotation(Turn(0, 1, 0, 3.14159265358979));
        const Frame turnedNearFirst = Draw();
        EXPECT_EQ(form_->BarOrder().Sorts(), sorts + 1);
        const Frame turnedFarFirst = DrawScene({kFar, kNear}, TDrawingOrder::FarToNear, efficient);
        const Frame listed = DrawScene({kNear, kFar}, TDrawingOrder::AsListed, efficient);
        EXPECT_EQ(Differing(turnedNearFirst, turnedFarFirst), 0);
        EXPECT_EQ(Differing(turnedNearFirst, listed), 0);
    }
}

TEST_F(DrawingOrderView, TheSelectedBarShowsAndAPickFindsTheNearestFaceInEachOrder) {
    for (TDrawingOrder order : kOrders) {
        SCOPED_TRACE(Name(order));
        for (const bool efficient : {false, true}) {
            SCOPED_TRACE(efficient ? "efficient mode" : "default mode");
            const Frame none = DrawScene({kNear, kFar}, order, efficient);
            // The far bar lies wholly behind the near one on the screen.
            form_->Scene()->SetSelected(1);
            const Frame farSelected = Draw();
            EXPECT_GT(Differing(none, farSelected, 8), 100) << "the far bar selected";
            form_->Scene()->SetSelected(-1);
            EXPECT_EQ(PickAtCentre(), 0) << "the near bar";
            // A selected bar the value filter hides has no edges.
            form_->Scene()->SetSelected(1);
            ASSERT_TRUE(form_->Scene()->SetValueRange(0, 10));
            const Frame hidden = Draw();
            const Frame nearOnly = DrawScene({kNear}, order, efficient);
            EXPECT_EQ(Differing(hidden, nearOnly, 3), 0);
            form_->Scene()->ResetValueRange();
        }
    }
}

TEST_F(DrawingOrderView, TheMenuChoosesTheOrderChecksItAndRemembersIt) {
    Import(form_, {kNear, kFar});
    const struct {
        formlib::TMenuItem *item;
        TDrawingOrder order;
        DWORD stored;
    } choices[] = {{form_->OrderOpaque, TDrawingOrder::Opaque, 2},
                   {form_->OrderFarToNear, TDrawingOrder::FarToNear, 1},
                   {form_->OrderAsListed, TDrawingOrder::AsListed, 0}};
    HMENU menu = GetMenu(hwnd_);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuState(menu, form_->OrderAsListed->Command(), MF_BYCOMMAND) & MF_CHECKED,
              static_cast<UINT>(MF_CHECKED))
        << "as listed at first";
    for (const auto &c : choices) {
        SCOPED_TRACE(Name(c.order));
        c.item->Click();
        EXPECT_EQ(form_->DrawingOrderInForce(), c.order);
        for (formlib::TMenuItem *item : {form_->OrderAsListed, form_->OrderFarToNear, form_->OrderOpaque})
            EXPECT_EQ((GetMenuState(menu, item->Command(), MF_BYCOMMAND) & MF_CHECKED) != 0, item == c.item)
                << item->Caption;
        DWORD stored = 99;
        EXPECT_TRUE(order_.Dword(&stored));
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(ReadDrawingOrder(), c.order) << "the next call of the export takes it";
        EXPECT_TRUE(form_->DeviceSession().DeviceReady());
        EXPECT_EQ(form_->DeviceSession().HasDepth(), c.order == TDrawingOrder::Opaque);
        Draw();
    }
}

TEST_F(DrawingOrderView, TheColourScalesOpacityShowsABuriedBlockFromEverySideInBothModes) {
    // A 5 x 5 x 5 cube of cells: an outer shell of value 100, an inner one of 200, and the block of 1000 at
    // the centre; a ray through the centre crosses the front faces of 100, 200, 1000, 200, 100 from any side.
    std::vector<Bar> bars;
    for (int i = 0; i < 125; ++i) {
        const int x = i % 5, y = i / 5 % 5, z = i / 25;
        const int shell = std::max({std::abs(x - 2), std::abs(y - 2), std::abs(z - 2)});
        bars.push_back({x * 0.6 - 1.5, y * 0.6 - 1.5, z * 0.6 - 1.5, x * 0.6 - 0.9, y * 0.6 - 0.9, z * 0.6 - 0.9,
                        shell == 0 ? 1000.0 : (shell == 1 ? 200.0 : 100.0)});
    }
    ScopedValueSettings settings;
    ScopedRegistryValue &opacity = settings.Opacity();
    const int index = PainterIndex(form_, CUBRIX_COLOUR_SCALE_NAME);
    ASSERT_GT(index, 0);
    form_->ActivatePainter(index);
    ASSERT_TRUE(form_->DeviceSession().DeviceReady());
    // What a ray through the centre shows: the faces blended far to near by their opacity over black.
    auto throughTheCentre = [](bool byOpacity) {
        const TFaceBlend blend = byOpacity ? TFaceBlend::Opacity : TFaceBlend::OwnColour;
        double out[3] = {0, 0, 0};
        for (int v : {100, 200, 1000, 200, 100}) {
            D3DMATERIAL7 m{};
            IDirectDrawSurface7 *texture = nullptr;
            ColourScalePainter()->Paint(v, 0, &m, &texture, nullptr);
            const COLORREF face = FrontFaceOnScreen(m, ViewLight(), blend);
            // Alone over black a face shows its colour times its alpha, where that is what it blends by.
            const double a = byOpacity ? m.diffuse.a : 1.0;
            const double shown[3] = {a * GetRValue(face) / 255.0, a * GetGValue(face) / 255.0, a * GetBValue(face) / 255.0};
            for (int c = 0; c < 3; ++c) {
                // Blended with its own colour a face lets through 1 - its colour; by opacity, 1 - its alpha.
                const double lit = byOpacity ? 0 : std::sqrt(shown[c]);
                out[c] = shown[c] + (1 - (byOpacity ? m.diffuse.a : lit)) * out[c];
            }
        }
        return Colour{static_cast<int>(std::lround(out[0] * 255)), static_cast<int>(std::lround(out[1] * 255)),
                      static_cast<int>(std::lround(out[2] * 255))};
    };
    uint8_t block[3];
    ColourMapAt(TColourMap::Sequential, 1.0, block);
    const Colour blockColour{block[0], block[1], block[2]};
    const TCamera::TPreset sides[] = {TCamera::FromAbove, TCamera::FromNorth, TCamera::FromEast, TCamera::FromSouth,
                                      TCamera::FromWest};
    for (const bool efficient : {false, true}) {
        SCOPED_TRACE(efficient ? "efficient mode" : "default mode");
        for (const bool on : {false, true}) {
            SCOPED_TRACE(on ? "opacity follows the value" : "blended with their own colour");
            if (on) ASSERT_TRUE(opacity.SetDword(1));
            else ASSERT_TRUE(opacity.Remove());
            form_->ReadValueSettings();
            for (TCamera::TPreset side : sides) {
                SCOPED_TRACE("side " + std::to_string(side));
                form_->Camera().ViewFrom(side);
                const Colour centre = DrawScene(bars, TDrawingOrder::FarToNear, efficient).Centre();
                const Colour want = throughTheCentre(on);
                EXPECT_TRUE(ColourNear(centre, want, 6)) << Text(centre) << ", the faces give " << Text(want);
                // The block's yellow shows through the host's violet where the opacity follows the value.
                EXPECT_EQ(ColourNear(centre, blockColour, 90), on) << Text(centre) << " against " << Text(blockColour);
            }
        }
    }
    // The opaque order stays as it was: the outer shell's face.
    ASSERT_TRUE(opacity.SetDword(1));
    form_->ReadValueSettings();
    const Colour opaque = DrawScene(bars, TDrawingOrder::Opaque, false).Centre();
    uint8_t shell[3];
    ColourMapAt(TColourMap::Sequential, 0.0, shell);
    EXPECT_TRUE(ColourNear(opaque, Colour{shell[0], shell[1], shell[2]}, 6)) << Text(opaque);
}

TEST(DrawingOrderValue, OneAndTwoChooseTheNewOrdersAndAnythingElseIsAsListed) {
    ScopedRegistryValue value(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_DRAWING_ORDER_VALUE);
    const DWORD zero = 0, one = 1, two = 2, three = 3;
    const wchar_t text[] = L"1";
    const struct {
        const char *name;
        DWORD type;
        const void *data;
        DWORD size;
        TDrawingOrder expected;
    } cases[] = {
        {"absent", REG_NONE, nullptr, 0, TDrawingOrder::AsListed},
        {"0", REG_DWORD, &zero, 4, TDrawingOrder::AsListed},
        {"1", REG_DWORD, &one, 4, TDrawingOrder::FarToNear},
        {"2", REG_DWORD, &two, 4, TDrawingOrder::Opaque},
        {"3", REG_DWORD, &three, 4, TDrawingOrder::AsListed},
        {"text \"1\"", REG_SZ, text, sizeof text, TDrawingOrder::AsListed},
        {"4 bytes of binary", REG_BINARY, &two, 4, TDrawingOrder::AsListed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.data) ASSERT_TRUE(value.Set(c.type, c.data, c.size));
        else ASSERT_TRUE(value.Remove());
        EXPECT_EQ(ReadDrawingOrder(), c.expected);
    }
}

}  // namespace
