// The four dialogs of the view driven as a person would: shortcut keys and mouse clicks on the display,
// in the real host with cubrix.dll, its copied runnable folder holding the twin test plug-in too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cubrix.h"
#include "tests/harness/dialog_controls.h"
#include "tests/harness/live_view.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/window_helpers.h"
#include "dialogs/colour_legend.h"

namespace {

using namespace harness;

// ---- the host's windows -------------------------------------------------------------------------------
struct Child {
    HWND hwnd;
    std::string cls, text;
    RECT rect;  // in the dialog's client coordinates
};

std::vector<Child> Children(HWND dialog) {
    std::vector<Child> children;
    for (const harness::ChildWindow &w : harness::ChildWindows(dialog)) {
        RECT r = w.screenRect;
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
        children.push_back({w.hwnd, w.cls, w.text, r});
    }
    return children;
}

// Clicks the painter's name in the dialog's list; its place in the list, -1 when it is not there.
int ClickPainter(HWND list, const char *name) {
    const int index = static_cast<int>(
        SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
    if (index < 0) return index;
    const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    Click(list, Button::Left, 20, index * itemHeight + itemHeight / 2);
    return index;
}

bool Gone(HWND window) { return WaitUntil([window] { return !IsWindowVisible(window); }, 10000); }

// ---- the fixture --------------------------------------------------------------------------------------
class DialogsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestProgramFolder() + "dialogs_e2e\\";
        RemoveFolder(folder_);
        ASSERT_TRUE(CopyFolder(RunnableFolder(), folder_));
        ASSERT_TRUE(CopyFileA((TestProgramFolder() + "dialog_plugins\\twin_painters.dll").c_str(),
                              (folder_ + "Painters\\twin_painters.dll").c_str(), FALSE));
        working_.reset(new ScopedWorkingDirectory(folder_));
        // The default painter unless a test stores another; the value is put back afterwards.
        stored_.Remove();
        log_ = folder_ + "twin.log";
    }
    void TearDown() override {
        if (host_ && host_->Running()) host_->Kill();
        host_.reset();
    }

    // program: the host's file name in the copied folder.
    // options: the host's options before the scene's file.
    HWND Start(const std::string &csv, const std::string &program = "cubrix_host.exe",
               std::vector<std::string> options = {}) {
        const std::string scene = folder_ + "scene.csv";
        EXPECT_TRUE(WriteTextFile(scene, csv));
        host_.reset(new HostProcess);
        options.push_back(scene);
        EXPECT_TRUE(host_->Start(options, {{"TWIN_PAINTER_LOG", log_}}, folder_ + program));
        HWND view = host_->WaitForView();
        EXPECT_NE(view, nullptr) << host_->Errors();
        if (view) BringToFront(view);
        return view;
    }
    void Finish(HWND view) {
        PostClose(view);
        EXPECT_TRUE(host_->WaitForExit()) << host_->Output();
    }
    HWND Dialog(HWND view, WORD vk, const std::vector<WORD> &modifiers, const char *caption) {
        const DWORD pid = host_->Pid();
        HWND d = OpenWith(view, vk, modifiers, [caption, pid] { return FindTopWindow(caption, pid); });
        EXPECT_NE(d, nullptr) << "no \"" << caption << "\" window; foreground \""
                              << WindowCaption(GetForegroundWindow()) << "\"";
        return d;
    }
    std::string Log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string folder_, log_;
    std::unique_ptr<ScopedWorkingDirectory> working_;
    ScopedActivePainter stored_;
    // These tests follow the frames of the continuous drawing.
    ScopedContinuousDrawing continuous_;
    MsgBoxWatcher boxes_;  // "Cubrix exception": none expected
    std::unique_ptr<HostProcess> host_;
};

const char kTwoBars[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,0\n";
const char kLongBar[] = "-4,-1,-0.5,4,1,0.5,0\n";

// kLongBar as the default axes show it, and after MapUpright.
bool Across(const ClientPicture &p) {
    return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)) && Dark(p, TopProbe(p));
}
bool Upright(const ClientPicture &p) {
    return MostlyLit(p, TopProbe(p)) && MostlyLit(p, BottomProbe(p)) && Dark(p, LeftProbe(p));
}

// In the coordinate-system dialog: X up, Y right, Z into the screen, by three clicks; true once Apply is
// enabled and the buttons carry the axes' names.
::testing::AssertionResult MapUpright(HWND dialog) {
    // The direction buttons have no caption; they are told apart by their designed places.
    const double scale = ScreenPixelsPerInch() / 120.0;
    auto at = [&](int left, int top) -> HWND {
        for (const Child &c : Children(dialog))
            if (c.cls == "Button" && c.text.empty() && std::abs(c.rect.left - left * scale) <= 2 &&
                std::abs(c.rect.top - top * scale) <= 2)
                return c.hwnd;
        return nullptr;
    };
    HWND up = at(176, 0), right = at(288, 96), into = at(288, 0);
    if (!(up && right && into)) return ::testing::AssertionFailure() << "direction buttons not found";
    ClickOn(up);
    ClickOn(right);
    ClickOn(into);
    if (!WaitUntil([&] { return IsWindowEnabled(ChildWith(dialog, "Button", "Apply")) != FALSE; }, 5000))
        return ::testing::AssertionFailure() << "Apply not enabled after three clicks";
    if (TextOf(up) != "X" || TextOf(right) != "Y" || TextOf(into) != "Z")
        return ::testing::AssertionFailure() << "captions " << TextOf(up) << TextOf(right) << TextOf(into);
    return ::testing::AssertionSuccess();
}

bool BothRed(const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), 'r') && MostlyDominant(p, RightProbe(p), 'r'); }
bool BothBlue(const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), 'b') && MostlyDominant(p, RightProbe(p), 'b'); }

TEST_F(DialogsE2E, CtrlPChoosesAPluginPainterThatTheNextHostStartsWith) {
    stored_.Remove();
    HWND view = Start(kTwoBars);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, BothRed, "the default painter's red");

    HWND dialog = Dialog(view, 'P', {VK_CONTROL}, "Painters");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(ChildWith(dialog, "Static", "Default bar painter"), nullptr) << "the active painter's name";
    const std::vector<HWND> lists = ChildrenOf(dialog, "ListBox");
    ASSERT_EQ(lists.size(), 1u);
    HWND list = lists[0];
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(count, 7) << "the registry's six painters, then the built-in colour scale";
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    const int scale = ClickPainter(list, "Blue-white-red scale");
    ASSERT_GT(scale, 0);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == scale; }, 5000));
    ClickOn(ChildWith(dialog, "Button", "OK"));
    EXPECT_TRUE(Gone(dialog));

    ExpectPicture(view, BothBlue, "value 0 on the blue-white-red scale");
    EXPECT_EQ(stored_.String(), "Blue-white-red scale");
    Finish(view);

    // A new host loads the library anew and starts with the stored painter.
    view = Start(kTwoBars);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, BothBlue, "blue from the start");
    dialog = Dialog(view, 'P', {VK_CONTROL}, "Painters");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(ChildWith(dialog, "Static", "Blue-white-red scale"), nullptr);
    EXPECT_EQ(SendMessageA(ChildrenOf(dialog, "ListBox")[0], LB_GETCURSEL, 0, 0), scale);
    ClickOn(ChildWith(dialog, "Button", "Cancel"));
    EXPECT_TRUE(Gone(dialog));
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

// Four bars in a row, 1.2 wide, their front faces at z = -1 and their centres at x = -3, -1, 1, 3.
const char kFourValues[] = "2.4,-0.6,-1,3.6,0.6,0.2,1000\n-3.6,-0.6,-1,-2.4,0.6,0.2,0\n"
                           "-1.6,-0.6,-1,-0.4,0.6,0.2,300\n0.4,-0.6,-1,1.6,0.6,0.2,700\n";

Colour Swatch(const ClientPicture &legend, size_t row) {
    return Patch(legend, TColourLegend::kMargin + TColourLegend::kSwatch / 2,
                 TColourLegend::RowTop(row) + TColourLegend::kSwatchInset + TColourLegend::kSwatch / 2);
}

// Text pixels (dark on the window's face) of each row, and where the rows' text ends.
struct LegendText {
    std::vector<int> perRow;
    int outsideRows = 0;  // below the last row, or at the window's right edge
};
LegendText ReadLegendText(const ClientPicture &legend, size_t rows) {
    LegendText t;
    const int left = TColourLegend::kMargin + TColourLegend::kSwatch + 2;
    auto dark = [](const Colour &c) { return c.r < 128 && c.g < 128 && c.b < 128; };
    for (size_t i = 0; i < rows; ++i) {
        const int top = TColourLegend::RowTop(i);
        t.perRow.push_back(legend.Count(RECT{left, top, legend.Width(), top + TColourLegend::kRowHeight}, dark));
    }
    t.outsideRows = legend.Count(RECT{left, TColourLegend::RowTop(rows), legend.Width(), legend.Height()}, dark) +
                    legend.Count(RECT{legend.Width() - 3, 0, legend.Width(), legend.Height()}, dark);
    return t;
}

TEST_F(DialogsE2E, CtrlLShowsALegendWhoseSwatchesAreTheFrontFacesColoursAndFollowsThePainter) {
    HWND view = Start(kFourValues);
    ASSERT_NE(view, nullptr);
    const ClientPicture before = ExpectPicture(view, [](const ClientPicture &p) {
        return MostlyLit(p, p.Fraction(0.05, 0.45, 0.15, 0.55)) && MostlyLit(p, p.Fraction(0.85, 0.45, 0.95, 0.55));
    }, "the four bars");
    const DWORD pid = host_->Pid();
    // The keys alone: a second click on the caption, as OpenWith's resend makes, would maximise the view.
    HWND legend = nullptr;
    SendUntilShown("Ctrl+L", [&] { PressKey(view, 'L', {VK_CONTROL}); },
                   [&] { return (legend = FindTopWindow("Colour legend", pid)) != nullptr; });
    ASSERT_NE(legend, nullptr);
    EXPECT_NE(GetWindowLongA(legend, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "stays on top";
    EXPECT_EQ(GetForegroundWindow(), view) << "the keyboard stays with the view";

    const float centres[] = {-3, -1, 1, 3};  // values 0, 300, 700, 1000: smallest first
    // The legend's rows against a real front face of each value, as the screen shows both.
    ClientPicture shown;
    // Waited for until the legend is painted whole: a window not painted yet and a view not drawn yet would
    // match each other, black on black.
    const bool matched = WaitForPicture(legend, [&](const ClientPicture &p) {
        if (!Dominant(Swatch(p, 0), 'r') || !Dominant(Swatch(p, 3), 'g')) return false;
        const LegendText painted = ReadLegendText(p, 4);
        for (size_t i = 0; i < 4; ++i)
            if (painted.perRow[i] <= 3) return false;
        const ClientPicture now = ClientPicture::Grab(view);
        for (size_t i = 0; i < 4; ++i)
            if (!ColourNear(Swatch(p, i), FrontFace(now, centres[i]), 12)) return false;
        return true;
    }, 10000, &shown);
    const ClientPicture now = ClientPicture::Grab(view);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(matched) << "row " << i << ": swatch " << Text(Swatch(shown, i)) << ", front face "
                             << Text(FrontFace(now, centres[i]));
    EXPECT_TRUE(Dominant(Swatch(shown, 0), 'r')) << "value 0 is red";
    EXPECT_TRUE(Dominant(Swatch(shown, 3), 'g')) << "value 1000 is green";
    const LegendText text = ReadLegendText(shown, 4);
    for (size_t i = 0; i < 4; ++i) EXPECT_GT(text.perRow[i], 3) << "row " << i << " has its text";
    EXPECT_EQ(text.outsideRows, 0) << "no text below the rows or cut at the right edge";

    // The checker painter: the swatches show its white material, and every row says "textured".
    HWND dialog = Dialog(view, 'P', {VK_CONTROL}, "Painters");
    ASSERT_NE(dialog, nullptr);
    HWND list = ChildrenOf(dialog, "ListBox")[0];
    const int checker = ClickPainter(list, "Checkered texture");
    ASSERT_GT(checker, 0);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == checker; }, 5000));
    ClickOn(ChildWith(dialog, "Button", "OK"));
    EXPECT_TRUE(Gone(dialog));
    const ClientPicture textured = ExpectPicture(legend, [&](const ClientPicture &p) {
        const LegendText now = ReadLegendText(p, 4);
        for (size_t i = 0; i < 4; ++i)
            if (!ColourNear(Swatch(p, i), {255, 255, 255}, 12) || now.perRow[i] <= text.perRow[i] + 10) return false;
        return true;
    }, "white swatches of the checker's material, each row saying more");
    EXPECT_EQ(ReadLegendText(textured, 4).outsideRows, 0) << "no text below the rows or cut at the right edge";
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

// A copy of the library among the plug-ins, loaded before them, leaves them to the host's library: the
// painter dialog offers every painter of the Painters folder.
TEST_F(DialogsE2E, CopyOfTheLibraryAmongThePluginsLeavesEveryPainterToTheHostsLibrary) {
    ASSERT_TRUE(CopyFileA((folder_ + "cubrix.dll").c_str(), (folder_ + "Painters\\0_cubrix_copy.dll").c_str(), FALSE));
    HWND view = Start(kTwoBars);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, BothRed, "the default painter's red");
    HWND dialog = Dialog(view, 'P', {VK_CONTROL}, "Painters");
    ASSERT_NE(dialog, nullptr);
    const std::vector<HWND> lists = ChildrenOf(dialog, "ListBox");
    ASSERT_EQ(lists.size(), 1u);
    std::vector<std::string> offered;
    const int count = static_cast<int>(SendMessageA(lists[0], LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Wide: the list lies in another process, and only the wide text crosses whole.
        wchar_t name[128] = {};
        if (SendMessageW(lists[0], LB_GETTEXTLEN, i, 0) < 128)
            SendMessageW(lists[0], LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
        char narrow[256] = {};
        WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
        offered.push_back(narrow);
    }
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0], "Default bar painter");
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"Banded palette", "Blue-white-red scale", "Checkered texture",
                                                 CUBRIX_COLOUR_SCALE_NAME, "Default bar painter", "Twin painter",
                                                 "Twin painter"}));
    ClickOn(ChildWith(dialog, "Button", "Cancel"));
    EXPECT_TRUE(Gone(dialog));
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

TEST_F(DialogsE2E, OkOnTheActivePainterReattachesItInTheHost) {
    ASSERT_TRUE(stored_.SetString("Twin painter"));
    DeleteFileA(log_.c_str());
    HWND view = Start(kTwoBars);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), 'g'); },
                  "the first twin's green");
    EXPECT_EQ(Log(), "A+");
    HWND dialog = Dialog(view, 'P', {VK_CONTROL}, "Painters");
    ASSERT_NE(dialog, nullptr);
    ClickOn(ChildWith(dialog, "Button", "OK"));
    EXPECT_TRUE(Gone(dialog));
    EXPECT_TRUE(WaitUntil([this] { return Log() == "A+A-A+"; }, 10000)) << Log();
    Finish(view);
}

// The painter dialog answers the keys and the double-click users expect: Enter is OK, Esc is Cancel, and a
// double-click on a name chooses it.
TEST_F(DialogsE2E, PainterDialogTakesEnterAsOkEscAsCancelAndADoubleClickOnANameAsOk) {
    HWND view = Start(kTwoBars);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, BothRed, "the default painter's red");
    const char kScale[] = "Blue-white-red scale", kDefault[] = "Default bar painter";
    // Opens the dialog, selects name with a click, then closes it with close (on the list, at the name).
    const auto choose = [&](const char *name, const char *what, const std::function<void(HWND, POINT)> &close) {
        SCOPED_TRACE(what);
        HWND dialog = Dialog(view, 'P', {VK_CONTROL}, "Painters");
        if (!dialog) return;
        HWND list = ChildrenOf(dialog, "ListBox").at(0);
        const int index = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(name)));
        ASSERT_GE(index, 0) << name;
        const int itemHeight = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        const POINT at{20, index * itemHeight + itemHeight / 2};
        Click(list, Button::Left, at.x, at.y);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == index; }, 5000));
        // Under Wine an input right after the dialog came to the front can be lost: sent again, once, while the
        // dialog still shows with the name selected.
        close(list, at);
        if (!Gone(dialog) && SendMessageA(list, LB_GETCURSEL, 0, 0) == index) {
            std::printf("[ resend   ] %s: sent again, the dialog still showed\n", what);
            close(list, at);
        }
        EXPECT_TRUE(Gone(dialog)) << what << " closes the dialog";
    };

    choose(kScale, "Esc", [](HWND list, POINT) { PressKey(GetAncestor(list, GA_ROOT), VK_ESCAPE); });
    EXPECT_FALSE(stored_.Exists()) << "Esc chooses nothing";
    EXPECT_TRUE(BothRed(ClientPicture::Grab(view)));

    choose(kScale, "Enter", [](HWND list, POINT) { PressKey(GetAncestor(list, GA_ROOT), VK_RETURN); });
    ExpectPicture(view, BothBlue, "Enter chose the blue-white-red scale");
    EXPECT_EQ(stored_.String(), kScale);

    choose(kDefault, "double-click", [](HWND list, POINT at) {
        Sleep(GetDoubleClickTime() + 100);  // apart from the click that selected the name
        Click(list, Button::Left, at.x, at.y);
        Click(list, Button::Left, at.x, at.y);
    });
    ExpectPicture(view, BothRed, "the double-click chose the default painter");
    EXPECT_EQ(stored_.String(), kDefault);
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

TEST_F(DialogsE2E, CtrlCClipsTheBarsToATypedBoxAndReportsATextThatIsNoNumber) {
    HWND view = Start(kTwoBars);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view,
                  [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); },
          "both bars");

    HWND dialog = Dialog(view, 'C', {VK_CONTROL}, "Clipping");
    ASSERT_NE(dialog, nullptr);
    ClickOn(ChildWith(dialog, "Button", "Bar clipping"));
    const std::vector<HWND> edits = ChildrenOf(dialog, "Edit");  // min X, max X / min Y, max Y / min Z, max Z
    ASSERT_EQ(edits.size(), 6u);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(edits[0]) != FALSE; }, 5000)) << "the box switched on";
    const char *const texts[6] = {"-5", "0", "-5", "5", "-5", "5"};
    for (int i = 0; i < 6; ++i) {
        ClickOn(edits[i]);
        TypeText(dialog, texts[i]);
    }
    ASSERT_TRUE(WaitUntil([&] { return TextOf(edits[5]) == "5"; }, 5000));
    EXPECT_EQ((std::vector<std::string>{TextOf(edits[0]), TextOf(edits[1]), TextOf(edits[2]), TextOf(edits[3]),
                                        TextOf(edits[4]), TextOf(edits[5])}),
              (std::vector<std::string>{"-5", "0", "-5", "5", "-5", "5"}));
    ClickOn(ChildWith(dialog, "Button", "Apply Clipping"));
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && Dark(p, RightProbe(p)); },
                  "the right bar is outside the box");

    // A bad max Z: the standard error report, and the clipping stays.
    ClickOn(edits[5]);
    TypeText(dialog, "x");
    ClickOn(ChildWith(dialog, "Button", "Apply Clipping"));
    const std::vector<std::string> reported = {"max Z: '5x' is not a valid floating point value"};
    ASSERT_TRUE(boxes_.WaitForCount(1, kDefaultTimeoutMs));  // in the library's box, answered by the watcher
    EXPECT_EQ(boxes_.Texts(), reported);
    EXPECT_TRUE(WaitUntil([&] { return !FindWindowA(kDialogClass, kCubrixMessageCaption); }));
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && Dark(p, RightProbe(p)); },
                  "still clipped");

    // Switched off and applied: both bars again.
    ClickOn(ChildWith(dialog, "Button", "Bar clipping"));
    ClickOn(ChildWith(dialog, "Button", "Apply Clipping"));
    ExpectPicture(view,
                  [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); },
          "both bars after the reset");
    PostClose(dialog);
    EXPECT_TRUE(Gone(dialog));
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), reported);
}

// Left bar value 0, right bar 1000, and far behind the left one a larger bar of value 2000.
const char kThreeValues[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,1000\n-8,-3,8,-2,3,9,2000\n";

// Mean of r + g + b over the region.
double Brightness(const ClientPicture &p, const RECT &r) {
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) sum += p.At(x, y).r + p.At(x, y).g + p.At(x, y).b;
    return sum / Area(r);
}

TEST_F(DialogsE2E, CtrlVHidesTheBarsOutsideATypedRangeFromPictureAndPick) {
    HWND view = Start(kThreeValues);
    ASSERT_NE(view, nullptr);
    const ClientPicture first = ExpectPicture(
        view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); },
        "all bars");
    const RECT left = LeftProbe(first), right = RightProbe(first);
    const POINT leftHit{(left.left + left.right) / 2, (left.top + left.bottom) / 2};
    const POINT rightHit{(right.left + right.right) / 2, (right.top + right.bottom) / 2};

    HWND dialog = Dialog(view, 'V', {VK_CONTROL}, "Value range");
    ASSERT_NE(dialog, nullptr);
    const std::vector<HWND> edits = ChildrenOf(dialog, "Edit");  // smallest, largest
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(TextOf(edits[0]), "0") << "the smallest value of the bars";
    EXPECT_EQ(TextOf(edits[1]), "2000") << "the largest";
    HWND box = ChildWith(dialog, "Button", "Show only values in a range");
    HWND apply = ChildWith(dialog, "Button", "Apply Range");
    ClickOn(box);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(edits[0]) != FALSE; }, 5000)) << "the range switched on";
    EXPECT_TRUE(TypeOver(dialog, edits[0], "500")) << TextOf(edits[0]);
    EXPECT_TRUE(TypeOver(dialog, edits[1], "1500")) << TextOf(edits[1]);
    // The plain picture of all bars, with the dialog open beside the view.
    const ClientPicture unfiltered = ClientPicture::Grab(view);
    ClickOn(apply);
    ExpectPicture(view, [](const ClientPicture &p) { return Dark(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); },
                  "only the right bar's value lies from 500 to 1500");

    // The right bar picked, then a pick where the hidden bars stand: it finds nothing, so the right bar goes
    // back to plain and no hidden bar is selected.
    BringToFront(view);
    const double plain = Brightness(ClientPicture::Grab(view), right);
    EXPECT_TRUE(SendUntilShown(
        "p and a click on the right bar",
        [&] {
            TypeChar(view, 'p');
            Click(view, Button::Left, rightHit.x, rightHit.y);
        },
        [&] { return Brightness(ClientPicture::Grab(view), right) > plain + 30; }));
    EXPECT_TRUE(SendUntilShown(
        "p and a click where the hidden bars stand",
        [&] {
            TypeChar(view, 'p');
            Click(view, Button::Left, leftHit.x, leftHit.y);
        },
        [&] { return Brightness(ClientPicture::Grab(view), right) < plain + 10; }))
        << "the right bar plain again";

    // All bars again: the left place as at the start, nothing picked there.
    ClickOn(box);
    ClickOn(apply);
    const ClientPicture all = ExpectPicture(
        view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); },
        "all bars after the filter is switched off");
    EXPECT_NEAR(Brightness(all, left), Brightness(unfiltered, left), 10) << "no hidden bar was picked";

    // From 500 to 2500 the far bar shows behind the hidden near one, and a pick there finds it.
    ClickOn(box);
    EXPECT_TRUE(TypeOver(dialog, edits[1], "2500")) << TextOf(edits[1]);
    ClickOn(apply);
    ClientPicture behind = ExpectPicture(
        view,
        [&](const ClientPicture &p) {
            return MostlyLit(p, LeftProbe(p)) && std::abs(Brightness(p, left) - Brightness(first, left)) > 10;
        },
        "the far bar alone at the left");
    BringToFront(view);
    behind = ClientPicture::Grab(view);
    EXPECT_TRUE(SendUntilShown(
        "p and a click on the hidden near bar",
        [&] {
            TypeChar(view, 'p');
            Click(view, Button::Left, leftHit.x, leftHit.y);
        },
        [&] { return Brightness(ClientPicture::Grab(view), left) > Brightness(behind, left) + 30; }))
        << "the far bar behind is picked and drawn brighter";

    // A largest value that is no number is reported by its field, and the range in force stays.
    EXPECT_TRUE(TypeOver(dialog, edits[1], "lots")) << TextOf(edits[1]);
    ClickOn(apply);
    // In the library's box, answered by the watcher; typed on once it is gone.
    ASSERT_TRUE(boxes_.WaitForCount(1, kDefaultTimeoutMs));
    EXPECT_TRUE(WaitUntil([&] { return !FindWindowA(kDialogClass, kCubrixMessageCaption); }));
    EXPECT_TRUE(TypeOver(dialog, edits[1], "100")) << TextOf(edits[1]);
    ClickOn(apply);
    ASSERT_TRUE(boxes_.WaitForCount(2, kDefaultTimeoutMs));
    const std::vector<std::string> reported = {
        "largest value: 'lots' is not a valid floating point value",
        "smallest value (500) must not be greater than largest value (100)"};
    EXPECT_EQ(boxes_.Texts(), reported);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); },
                  "the range from 500 to 2500 still in force");
    PostClose(dialog);
    EXPECT_TRUE(Gone(dialog));
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), reported);
}

// Conductivities read from the CSV as the guides encode them: the host's options write the mapping for its
// calls, the information window and the value range dialog speak S/m, and bounds in S/m filter the bars.
TEST_F(DialogsE2E, ValuesInTheirUnitsFromTheHostsOptionsInTheInformationWindowAndTheValueRange) {
    // All four put back as they were also when the host does not end by itself (a failing check kills it).
    ScopedRegistryValue scale(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_VALUE_SCALE_VALUE),
        offset(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_VALUE_OFFSET_VALUE),
        log10(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_VALUE_LOG10_VALUE),
        unit(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_VALUE_UNIT_VALUE);
    ASSERT_TRUE(scale.Remove() && offset.Remove() && log10.Remove() && unit.Remove());
    // 0.25 S/m at the left, 10 S/m at the right.
    HWND view = Start("-3.5,-1.1,-1,-1.5,1,1,0.25\n1.5,-1,-1,3.5,1,1,10\n", "cubrix_host.exe",
                      {"--value-log10", "--value-scale", "250", "--value-offset", "-4", "--value-unit", "S/m"});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(scale.String(), "250") << "written for the host's calls";
    EXPECT_EQ(unit.String(), "S/m");
    EXPECT_EQ(log10.String(), "1");
    EXPECT_EQ(offset.String(), "-4");
    const ClientPicture first = ExpectPicture(
        view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p)); },
        "both bars");
    const RECT left = LeftProbe(first);

    const DWORD pid = host_->Pid();
    HWND info = nullptr;
    SendUntilShown("Ctrl+I", [&] { PressKey(view, 'I', {VK_CONTROL}); },
                   [&] { return (info = FindTopWindow("Selected bar information", pid)) != nullptr; });
    ASSERT_NE(info, nullptr);
    SetWindowPos(info, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    BringToFront(view);
    EXPECT_TRUE(SendUntilShown(
        "p and a click on the left bar",
        [&] {
            TypeChar(view, 'p');
            Click(view, Button::Left, (left.left + left.right) / 2, (left.top + left.bottom) / 2);
        },
        [&] { return LabelRightOf(info, "index = ") == "0"; }));
    EXPECT_EQ(LabelRightOf(info, "conductivity = "), "0.25 S/m");
    EXPECT_EQ(LabelRightOf(info, "minY = "), "-1.1") << "the shortest text of the float";
    EXPECT_EQ(LabelRightOf(info, "minX = "), "-3.5");
    // Out of the way of the dialog, which opens at the screen's top left.
    PostClose(info);
    EXPECT_TRUE(Gone(info));

    HWND dialog = Dialog(view, 'V', {VK_CONTROL}, "Value range");
    ASSERT_NE(dialog, nullptr);
    const std::vector<HWND> edits = ChildrenOf(dialog, "Edit");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(TextOf(edits[0]), "0.25");
    EXPECT_EQ(TextOf(edits[1]), "10");
    EXPECT_NE(ChildWith(dialog, "Button", "Values to show (S/m)"), nullptr) << "the group box names the unit";
    ClickOn(ChildWith(dialog, "Button", "Show only values in a range"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(edits[0]) != FALSE; }, 5000));
    HWND apply = ChildWith(dialog, "Button", "Apply Range");
    TypeOver(dialog, edits[0], "0");
    ClickOn(apply);
    ASSERT_TRUE(boxes_.WaitForCount(1, kDefaultTimeoutMs));
    EXPECT_TRUE(WaitUntil([&] { return !FindWindowA(kDialogClass, kCubrixMessageCaption); }));
    TypeOver(dialog, edits[0], "0.1");
    TypeOver(dialog, edits[1], "1");
    ClickOn(apply);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && Dark(p, RightProbe(p)); },
                  "only 0.25 S/m lies from 0.1 to 1 S/m");
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"smallest value: '0' is not above 0"});
    PostClose(dialog);
    EXPECT_TRUE(Gone(dialog));
    Finish(view);
    EXPECT_FALSE(scale.Exists()) << "put back as it was when the host ends";
    EXPECT_FALSE(offset.Exists() || log10.Exists() || unit.Exists());
}

TEST_F(DialogsE2E, CtrlAltSMapsTheAxesByThreeClicksAndEnterAndResetAllKeepsIt) {
    HWND view = Start(kLongBar);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, Across, "the bar across the screen");

    HWND dialog = Dialog(view, 'S', {VK_CONTROL, VK_MENU}, "Change coordinate system");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(MapUpright(dialog));
    PressKey(dialog, VK_RETURN);
    EXPECT_TRUE(Gone(dialog));
    ExpectPicture(view, Upright, "the bar up the screen");

    // Moved away by a right drag, the bar shrinks; Reset All brings it back, still upright: the reset keeps
    // the coordinate system.
    const ClientPicture start = ClientPicture::Grab(view);
    const int lit = start.CountNonBlack(start.Fraction(0, 0, 1, 1));
    Drag(view, Button::Right, start.Width() / 2, start.Height() * 4 / 5, start.Width() / 2, start.Height() / 5, 10);
    ExpectPicture(view,
                  [lit](const ClientPicture &p) { return p.CountNonBlack(p.Fraction(0, 0, 1, 1)) * 10 < lit * 8; },
          "the bar moved away");
    const bool reset = SendUntilShown("Ctrl+A", [&] { Shortcut(view, 'A', {VK_CONTROL}); },
                                      [&] { return Upright(ClientPicture::Grab(view)); });
    EXPECT_TRUE(reset) << "up the screen again after Reset All";
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

// How long the window's thread takes to answer a sent message, in milliseconds.
DWORD AnswerMs(HWND window) {
    const DWORD start = GetTickCount();
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
    return GetTickCount() - start;
}

// Apply in the coordinate-system dialog and OK in the painter dialog close at once and the view shows the
// change at once, where Wine hands the windows to a window manager and none runs: Wine's X driver then waits
// 2 s for one on every hide of a window it has shown, in the view's thread, so the closed dialog stayed on the
// screen and the view stood still for 2 s. The suite's prefix runs windows unmanaged; this host runs under a
// name of its own that Wine manages (Wine's default). Both drawing modes.
TEST_F(DialogsE2E, ApplyAndOkCloseTheirDialogsAtOnceWhereNoWindowManagerAnswers) {
    const std::string program = "cubrix_host_managed.exe";
    ASSERT_TRUE(CopyFileA((folder_ + "cubrix_host.exe").c_str(), (folder_ + program).c_str(), FALSE));
    ScopedRegistryValue managed(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\" + program + "\\X11 Driver",
                                "Managed");
    ASSERT_TRUE(managed.SetString("Y"));
    // The wait is 2 s; a closing takes some tens of milliseconds. The bounds leave room for a loaded machine.
    const DWORD kAnswerBoundMs = 1000, kPictureBoundMs = 1500;
    for (const bool efficient : {false, true}) {
        SCOPED_TRACE(efficient ? "efficient drawing" : "continuous drawing");
        const char *mode = efficient ? "efficient" : "continuous";
        ScopedRegistryValue drawing(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_EFFICIENT_DRAWING_VALUE);
        if (efficient) {
            ASSERT_TRUE(drawing.SetDword(1));
        }
        HWND view = Start(kLongBar, program);
        ASSERT_NE(view, nullptr);
        ExpectPicture(view, Across, "the bar across the screen");

        // Closes dialog with the click on button, resent while the dialog shows (Wine can drop a click on a
        // window just come to the front); prints and checks how long the view's thread then stays busy.
        const auto close = [&](HWND dialog, HWND button, const char *what) -> DWORD {
            DWORD pressed = 0;
            EXPECT_TRUE(SendUntilShown(what, [&] { pressed = GetTickCount(); ClickOn(button); },
                                       [&] { return !IsWindowVisible(dialog); }));
            const DWORD hidden = GetTickCount() - pressed, answer = AnswerMs(view);
            std::printf("[ latency  ] %s, %s drawing: dialog hidden after %lu ms, view answered %lu ms later\n",
                        what, mode, static_cast<unsigned long>(hidden), static_cast<unsigned long>(answer));
            EXPECT_LT(answer, kAnswerBoundMs) << what << ": the view's thread was held after the dialog closed";
            return pressed;
        };

        HWND dialog = Dialog(view, 'S', {VK_CONTROL, VK_MENU}, "Change coordinate system");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(MapUpright(dialog));
        const DWORD applied = close(dialog, ChildWith(dialog, "Button", "Apply"), "coordinate system Apply");
        ExpectPicture(view, Upright, "the bar up the screen");
        const DWORD picture = GetTickCount() - applied;
        std::printf("[ latency  ] coordinate system Apply, %s drawing: new picture on the screen after %lu ms\n",
                    mode, static_cast<unsigned long>(picture));
        EXPECT_LT(picture, kPictureBoundMs) << "the new picture came late";

        dialog = Dialog(view, 'P', {VK_CONTROL}, "Painters");
        ASSERT_NE(dialog, nullptr);
        close(dialog, ChildWith(dialog, "Button", "OK"), "painter OK");
        Finish(view);
    }
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

TEST_F(DialogsE2E, CtrlSSavesTheViewUnderATypedNameWithTheBitmapExtension) {
    HWND view = Start(kTwoBars);
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, BothRed, "the bars");
    const std::string typed = folder_ + "typed";
    DeleteFileA((typed + ".bmp").c_str());

    const DWORD pid = host_->Pid();
    HWND dialog = OpenWith(view, 'S', {VK_CONTROL}, [pid] { return FindSaveDialog(pid); });
    ASSERT_NE(dialog, nullptr);
    HWND name = GetDlgItem(dialog, 0x47c);
    if (!name) name = GetDlgItem(dialog, 0x480);
    SetWindowTextA(name, "");
    ClickOn(name);
    TypeText(dialog, typed);
    PressKey(dialog, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return GetFileAttributesA((typed + ".bmp").c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "no " << typed << ".bmp";

    RECT client{};
    GetClientRect(view, &client);
    HBITMAP picture = nullptr;
    // The file is complete once it can be read as a bitmap.
    WaitUntil([&] {
        picture = static_cast<HBITMAP>(
            LoadImageA(nullptr, (typed + ".bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        return picture != nullptr;
    }, 5000);
    ASSERT_NE(picture, nullptr);
    BITMAP info{};
    GetObjectA(picture, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, client.right);
    EXPECT_EQ(info.bmHeight, client.bottom);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    const COLORREF left = GetPixel(dc, info.bmWidth * 23 / 100, info.bmHeight / 2);
    const COLORREF middle = GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    EXPECT_TRUE(Dominant(Colour{GetRValue(left), GetGValue(left), GetBValue(left)}, 'r', 40, 30)) << std::hex << left;
    EXPECT_EQ(middle & 0xFFFFFF, 0u) << "black between the bars";
    Finish(view);
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

}  // namespace

namespace {

// The library exports the painter dialog's global as data: after the load it points at the dialog that the
// attach made. Last, and in a folder of its own: the library and its plug-ins stay loaded in this process.
TEST(DialogsExport, PainterSelectFormIsExportedAsDataAndSetByTheAttach) {
    const std::string folder = TestProgramFolder() + "dialogs_e2e_export\\";
    RemoveFolder(folder);
    ASSERT_TRUE(CopyFolder(RunnableFolder(), folder));
    ScopedWorkingDirectory working(folder);
    MsgBoxWatcher boxes;
    HMODULE library = LoadLibraryA((folder + "cubrix.dll").c_str());
    ASSERT_NE(library, nullptr);
    void *const *exported = reinterpret_cast<void *const *>(GetProcAddress(library, "_PainterSelectForm"));
    ASSERT_NE(exported, nullptr);
    EXPECT_NE(*exported, nullptr);
    EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
