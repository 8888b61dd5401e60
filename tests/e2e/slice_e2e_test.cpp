// The slice in the real host, driven with real keys and clicks: a model of three layers across X stepped
// through with PgUp and PgDn shows each layer alone, in its own colours; a typed coordinate places the plane,
// bad input is refused with a message, and the slice combines with the clipping box and the value range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness/dialog_controls.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"
#include "tests/harness/window_helpers.h"

using namespace harness;

namespace {

// Three layers across X: left -3.5..-1.5, centre -1.5..1.5, right 1.5..3.5, each a lower cell (y -1..0) and an
// upper one (y 0..1), z -1..1. Each cell its own value, so each its own colour.
const char kLayers[] =
    "-3.5,-1,-1,-1.5,0,1,0\n-3.5,0,-1,-1.5,1,1,100\n"
    "-1.5,-1,-1,1.5,0,1,450\n-1.5,0,-1,1.5,1,1,550\n"
    "1.5,-1,-1,3.5,0,1,900\n1.5,0,-1,3.5,1,1,1000\n";

enum Cell { LeftLow, LeftUp, CentreLow, CentreUp, RightLow, RightUp, kCells };
const char *const kCellNames[kCells] = {"left lower", "left upper", "centre lower", "centre upper", "right lower",
                                        "right upper"};

// Well inside each cell's front face as the view first shows it.
RECT Probe(const ClientPicture &p, int cell) {
    const double columns[3][2] = {{0.18, 0.28}, {0.44, 0.56}, {0.72, 0.82}};
    const double rows[2][2] = {{0.53, 0.59}, {0.41, 0.47}};  // lower, upper
    const double *x = columns[cell / 2], *y = rows[cell % 2];
    return p.Fraction(x[0], y[0], x[1], y[1]);
}

Colour Mean(const ClientPicture &p, const RECT &r) {
    long long sum[3] = {0, 0, 0};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const Colour c = p.At(x, y);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
        }
    const long long n = Area(r) > 0 ? Area(r) : 1;
    return Colour{static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

// Where the slice's coordinate is written: the view's top left, where no bar of the model shows.
RECT LabelPlace(const ClientPicture &p) { return p.Fraction(0, 0, 0.45, 0.1); }
bool LabelShows(const ClientPicture &p) {
    return p.Count(LabelPlace(p), [](const Colour &c) { return c.r > 200 && c.g > 200 && c.b > 200; }) > 20;
}

class SliceE2E : public ::testing::Test {
protected:
    SliceE2E() : folder_(RunnableFolder()) {
        CreateDirectoryA(ScratchFolder().c_str(), nullptr);
        // The default painter's colours, which a value range leaves as they are, whatever painter a test before
        // this one left active.
        painter_.Remove();
    }
    ~SliceE2E() override {
        if (view_ && IsWindow(view_)) PostClose(view_);
    }
    static std::string ScratchFolder() { return TestProgramFolder() + "slice_e2e\\"; }

    // The host with the layers, their first picture (every cell lit) kept as the colours each cell shows.
    void Start() {
        view_ = StartWithView(host_, {WriteScene(ScratchFolder(), kLayers)});
        ASSERT_NE(view_, nullptr);
        full_ = ExpectPicture(view_, [this](const ClientPicture &p) { return Showing(p, {0, 1, 2, 3, 4, 5}, false); },
                              "every cell");
        for (int cell = 0; cell < kCells; ++cell) colours_[cell] = Mean(full_, Probe(full_, cell));
        // Neighbouring layers must differ, or a layer could pass for another.
        for (int cell = 0; cell + 2 < kCells; ++cell)
            ASSERT_FALSE(ColourNear(colours_[cell], colours_[cell + 2], 40)) << kCellNames[cell];
    }

    // Exactly the cells given are lit, each in the colour it had in the first picture (where one was taken),
    // the others dark; the label shows while a slice is on.
    bool Showing(const ClientPicture &p, const std::vector<int> &lit, bool label) const {
        for (int cell = 0; cell < kCells; ++cell) {
            const RECT r = Probe(p, cell);
            const bool on = std::find(lit.begin(), lit.end(), cell) != lit.end();
            if (!on && !Dark(p, r)) return false;
            if (on && !MostlyLit(p, r)) return false;
            if (on && full_.Width() != 0 && !ColourNear(Mean(p, r), colours_[cell], 24)) return false;
        }
        return LabelShows(p) == label;
    }
    void ExpectShowing(const std::vector<int> &lit, bool label, const char *what) {
        ExpectPicture(view_, [&](const ClientPicture &p) { return Showing(p, lit, label); }, what);
    }

    // The slice dialog opened with Ctrl+K, switched on, X chosen.
    void OpenSlice() {
        const DWORD pid = host_.Pid();
        slice_ = OpenWith(view_, 'K', {VK_CONTROL}, [pid] { return FindTopWindow("Slice", pid); });
        ASSERT_NE(slice_, nullptr) << WhoHasTheInput(view_);
        const std::vector<HWND> lists = ChildrenOf(slice_, "ListBox"), edits = ChildrenOf(slice_, "Edit");
        ASSERT_EQ(lists.size(), 1u);
        ASSERT_EQ(edits.size(), 1u);
        axes_ = lists[0];
        coordinate_ = edits[0];
        switch_ = ChildWith(slice_, "Button", "Show only the bars a plane cuts");
        apply_ = ChildWith(slice_, "Button", "Apply Slice");
        ASSERT_TRUE(switch_ && apply_);
        ClickOn(switch_);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(axes_) != FALSE; }, 5000)) << "the plane switched on";
        EXPECT_EQ(SendMessageA(axes_, LB_GETCURSEL, 0, 0), 2) << "Z chosen at first";
        const int itemHeight = static_cast<int>(SendMessageA(axes_, LB_GETITEMHEIGHT, 0, 0));
        Click(axes_, Button::Left, 20, itemHeight / 2);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageA(axes_, LB_GETCURSEL, 0, 0) == 0; }, 5000)) << "X chosen";
    }
    void TypeCoordinate(const std::string &text) {
        ASSERT_TRUE(TypeOver(slice_, coordinate_, text)) << TextOf(coordinate_);
        ClickOn(apply_);
    }
    // One step of the plane from the view; the dialog's field follows it, which tells the key arrived.
    void Step(WORD key, const std::string &to) {
        const bool moved = TextOf(coordinate_) != to;
        if (!moved) {
            PressKey(view_, key);
            Sleep(500);
            return;
        }
        EXPECT_TRUE(SendUntilShown(key == VK_PRIOR ? "PgUp" : "PgDn", [&] { PressKey(view_, key); },
                                   [&] { return TextOf(coordinate_) == to; }))
            << "the plane at " << TextOf(coordinate_) << " instead of " << to;
    }
    HWND OpenDialog(WORD key, const char *caption) {
        const DWORD pid = host_.Pid();
        HWND dialog = OpenWith(view_, key, {VK_CONTROL}, [&] { return FindTopWindow(caption, pid); });
        EXPECT_NE(dialog, nullptr) << caption;
        return dialog;
    }
    void Close() {
        PostClose(view_);
        EXPECT_TRUE(host_.WaitForExit()) << host_.Output();
        view_ = nullptr;
    }

    ScopedWorkingDirectory folder_;
    ScopedActivePainter painter_;
    MsgBoxWatcher boxes_;  // "Cubrix exception": only the refusals a test expects
    HostProcess host_;
    HWND view_ = nullptr, slice_ = nullptr, axes_ = nullptr, coordinate_ = nullptr, switch_ = nullptr,
         apply_ = nullptr;
    ClientPicture full_;
    Colour colours_[kCells] = {};
};

TEST_F(SliceE2E, PgUpAndPgDnStepThroughTheLayersEachAloneAndOffBringsAllBack) {
    Start();
    if (HasFatalFailure()) return;
    OpenSlice();
    if (HasFatalFailure()) return;
    TypeCoordinate("-3");
    ExpectShowing({LeftLow, LeftUp}, true, "the left layer alone at x = -3");
    // A pick where the hidden centre layer stands finds nothing: the centre shows unselected when it comes.
    TypeChar(view_, 'p');
    const RECT centre = Probe(full_, CentreLow);
    Click(view_, Button::Left, (centre.left + centre.right) / 2, (centre.top + centre.bottom) / 2);
    const struct {
        WORD key;
        const char *to;
        std::vector<int> lit;
    } steps[] = {
        {VK_PRIOR, "0", {CentreLow, CentreUp}}, {VK_PRIOR, "2.5", {RightLow, RightUp}},
        {VK_PRIOR, "2.5", {RightLow, RightUp}},  // the last layer: no further up
        {VK_NEXT, "0", {CentreLow, CentreUp}},  {VK_NEXT, "-2.5", {LeftLow, LeftUp}},
        {VK_NEXT, "-2.5", {LeftLow, LeftUp}},  // the first layer
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << (s.key == VK_PRIOR ? "PgUp" : "PgDn") << " to " << s.to);
        Step(s.key, s.to);
        ExpectShowing(s.lit, true, s.to);
    }
    ClickOn(switch_);
    ClickOn(apply_);
    ExpectShowing({LeftLow, LeftUp, CentreLow, CentreUp, RightLow, RightUp}, false, "every cell, no label");
    Close();
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(SliceE2E, ATypedCoordinateIsRefusedWhereNoBarIsAndCombinesWithTheClippingAndTheValueRange) {
    Start();
    if (HasFatalFailure()) return;
    OpenSlice();
    if (HasFatalFailure()) return;
    const std::vector<std::string> refused = {
        "slice coordinate: 'abc' is not a valid floating point value",
        "slice coordinate (10) cuts no bar: along X they lie from -3.5 to below 3.5",
        "slice coordinate (3.5) cuts no bar: along X they lie from -3.5 to below 3.5",
    };
    const char *const typed[] = {"abc", "10", "3.5"};
    for (size_t i = 0; i < refused.size(); ++i) {
        TypeCoordinate(typed[i]);
        ASSERT_TRUE(boxes_.WaitForCount(i + 1, kDefaultTimeoutMs)) << typed[i];
        EXPECT_TRUE(WaitUntil([&] { return !FindWindowA(kDialogClass, kCubrixMessageCaption); }));
    }
    EXPECT_EQ(boxes_.Texts(), refused);
    ExpectShowing({LeftLow, LeftUp, CentreLow, CentreUp, RightLow, RightUp}, false, "nothing sliced");
    // On the face between the centre and the right layer the plane shows the layer above it.
    TypeCoordinate("1.5");
    ExpectShowing({RightLow, RightUp}, true, "the right layer alone at x = 1.5");
    TypeCoordinate("0");
    ExpectShowing({CentreLow, CentreUp}, true, "the centre layer alone at x = 0");

    // A clipping box below y = 0 keeps the centre's lower cell.
    HWND clip = OpenDialog('C', "Clipping");
    ASSERT_NE(clip, nullptr);
    ClickOn(ChildWith(clip, "Button", "Bar clipping"));
    const std::vector<HWND> bounds = ChildrenOf(clip, "Edit");  // min X, max X / min Y, max Y / min Z, max Z
    ASSERT_EQ(bounds.size(), 6u);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(bounds[0]) != FALSE; }, 5000));
    const char *const box[6] = {"-5", "5", "-5", "0", "-5", "5"};
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(TypeOver(clip, bounds[i], box[i])) << i;
    ClickOn(ChildWith(clip, "Button", "Apply Clipping"));
    ExpectShowing({CentreLow}, true, "slice and clipping: the centre's lower cell");

    // The value range from 400 to 1000 keeps it (450); a step up shows the right's lower cell (900) alone.
    HWND range = OpenDialog('V', "Value range");
    ASSERT_NE(range, nullptr);
    const std::vector<HWND> values = ChildrenOf(range, "Edit");  // smallest, largest
    ASSERT_EQ(values.size(), 2u);
    ClickOn(ChildWith(range, "Button", "Show only values in a range"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(values[0]) != FALSE; }, 5000));
    HWND applyRange = ChildWith(range, "Button", "Apply Range");
    ASSERT_TRUE(TypeOver(range, values[0], "400"));
    ASSERT_TRUE(TypeOver(range, values[1], "1000"));
    ClickOn(applyRange);
    ExpectShowing({CentreLow}, true, "slice, clipping and the range from 400 to 1000");
    Step(VK_PRIOR, "2.5");
    ExpectShowing({RightLow}, true, "a step up: the right's lower cell");
    ASSERT_TRUE(TypeOver(range, values[0], "950"));
    ClickOn(applyRange);
    ExpectShowing({}, true, "the range from 950 hides it too");
    ASSERT_TRUE(TypeOver(range, values[0], "0"));
    ClickOn(applyRange);
    ExpectShowing({RightLow}, true, "the range from 0 shows it again");

    // The slice off: the clipping keeps the lower row, the range all of it.
    ClickOn(switch_);
    ClickOn(apply_);
    ExpectShowing({LeftLow, CentreLow, RightLow}, false, "the slice off: the lower row");
    Close();
    EXPECT_EQ(boxes_.Texts(), refused);
}

}  // namespace
