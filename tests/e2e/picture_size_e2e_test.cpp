// Pictures for reports through the real host, driven as a person would: Ctrl+Shift+S asks the size (the view's,
// twice, four times, or typed), then the file; the picture is drawn off the screen at that size, with the colour
// legend and the axes box in it while they show, and a size that cannot be drawn is refused with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cubrix.h"
#include "dialogs/colour_legend.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"
#include "tests/harness/window_helpers.h"

namespace {

using namespace harness;

const char kSizeCaption[] = "Picture size";
const char kLegendCaption[] = "Colour legend";
// Red (value 0) left of the centre, green (1000) right of it.
const char kTwoBars[] = "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,1000\n";

HWND Child(HWND dialog, const char *cls, const std::string &text) {
    for (const ChildWindow &w : ChildWindows(dialog))
        if (lstrcmpiA(w.cls.c_str(), cls) == 0 && w.text == text) return w.hwnd;
    return nullptr;
}

// The dialog's edits, top first.
std::vector<HWND> Edits(HWND dialog) {
    std::vector<ChildWindow> edits;
    for (const ChildWindow &w : ChildWindows(dialog))
        if (lstrcmpiA(w.cls.c_str(), "Edit") == 0) edits.push_back(w);
    std::sort(edits.begin(), edits.end(),
              [](const ChildWindow &a, const ChildWindow &b) { return a.screenRect.top < b.screenRect.top; });
    std::vector<HWND> windows;
    for (const ChildWindow &w : edits) windows.push_back(w.hwnd);
    return windows;
}

void ClickOn(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    Click(control, Button::Left, r.right / 2, r.bottom / 2);
}

// The text typed into an emptied edit, key by key.
void TypeInto(HWND dialog, HWND edit, const std::string &text) {
    SetWindowTextA(edit, "");
    ClickOn(edit);
    for (char c : text) TypeChar(dialog, c);
}

// Whether the 3 x 3 pixels around (x, y) are all within tol of the one there: away from every edge.
bool Uniform(const ClientPicture &p, int x, int y, int tol) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!ColourNear(p.At(x + dx, y + dy), p.At(x, y), tol)) return false;
    return true;
}

// In a bitmap file of 32 bits a pixel, the pixels whose fourth byte is not 255; -1 for a file of another depth.
long NotOpaque(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    if (bytes.size() < sizeof file + sizeof info) return -1;
    std::memcpy(&file, bytes.data(), sizeof file);
    std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
    if (info.biBitCount != 32) return -1;
    long count = 0;
    for (size_t at = file.bfOffBits + 3; at < bytes.size(); at += 4)
        if (static_cast<unsigned char>(bytes[at]) != 255) ++count;
    return count;
}

class PictureSizeE2E : public ::testing::Test {
protected:
    PictureSizeE2E()
        : folder_(RunnableFolder()),
          sizePlace_(HKEY_CURRENT_USER, CUBRIX_WINDOW_PLACES_KEY, "PictureSizeDialog"),
          legendPlace_(HKEY_CURRENT_USER, CUBRIX_WINDOW_PLACES_KEY, "ColourLegend") {
        CreateDirectoryA(Scratch().c_str(), nullptr);
        stored_.Remove();
        sizePlace_.Remove();
        legendPlace_.Remove();
    }
    ~PictureSizeE2E() override {
        if (view_ && IsWindow(view_)) PostClose(view_);
    }
    static std::string Scratch() { return TestProgramFolder() + "picture_size_e2e\\"; }
    void Start(const std::string &csv = kTwoBars) {
        view_ = StartWithView(host_, {WriteScene(Scratch(), csv)});
        ASSERT_NE(view_, nullptr);
        ExpectPicture(view_, [](const ClientPicture &p) {
            return MostlyDominant(p, LeftProbe(p), 'r') && MostlyDominant(p, RightProbe(p), 'g');
        }, "the red and the green bar");
    }
    void Close() {
        PostClose(view_);
        EXPECT_TRUE(host_.WaitForExit()) << host_.Output();
        view_ = nullptr;
    }
    // Ctrl+Shift+S on the view, until the size dialog shows.
    HWND OpenSizeDialog() {
        HWND dialog = nullptr;
        SendUntilShown("Ctrl+Shift+S", [&] { PressKey(view_, 'S', {VK_CONTROL, VK_SHIFT}); },
                       [&] { return (dialog = FindTopWindow(kSizeCaption, host_.Pid())) != nullptr; });
        EXPECT_NE(dialog, nullptr) << "Ctrl+Shift+S shows \"" << kSizeCaption << "\"";
        return dialog;
    }
    // Answers the save dialog with path and waits until the file is a whole bitmap.
    ClientPicture SaveAs(const std::string &path) {
        DeleteFileA(path.c_str());
        HWND save = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (save = FindSaveDialog(host_.Pid())) != nullptr; })) << "no save dialog";
        if (!save) return ClientPicture();
        HWND name = GetDlgItem(save, 0x47c);
        if (!name) name = GetDlgItem(save, 0x480);
        SetWindowTextA(name, path.c_str());
        PressKey(save, VK_RETURN);
        ClientPicture file;
        EXPECT_TRUE(WaitUntil([&] { return !(file = ClientPicture::Load(path)).Empty(); })) << "no " << path;
        return file;
    }
    // The picture at the size one of the dialog's buttons gives, saved under path.
    ClientPicture SaveAtButton(const std::string &button, const std::string &path) {
        HWND dialog = OpenSizeDialog();
        if (!dialog) return ClientPicture();
        ClickOn(Child(dialog, "Button", button));
        // The button leaves the keyboard on OK: Enter takes the size.
        PressKey(dialog, VK_RETURN);
        return SaveAs(path);
    }
    SIZE Client() const {
        RECT r{};
        GetClientRect(view_, &r);
        return SIZE{r.right, r.bottom};
    }

    // The view's own picture and one four times its size of csv's bars, pixel by pixel; the host closed after.
    void FourTimesIsTheViewsOwnScaled(const std::string &csv) {
        Start(csv);
        if (HasFatalFailure()) return;
        // The view's own picture (Ctrl+S), then four times its size from the same scene, standing still.
        HWND save = nullptr;
        SendUntilShown("Ctrl+S", [&] { PressKey(view_, 'S', {VK_CONTROL}); },
                       [&] { return (save = FindSaveDialog(host_.Pid())) != nullptr; });
        const ClientPicture own = SaveAs(Scratch() + "own.bmp");
        const ClientPicture big = SaveAtButton("&4 x view", Scratch() + "four.bmp");
        const SIZE client = Client();
        ASSERT_EQ(own.Width(), client.cx);
        ASSERT_EQ(own.Height(), client.cy);
        ASSERT_EQ(big.Width(), 4 * client.cx);
        ASSERT_EQ(big.Height(), 4 * client.cy);
        // Every third pixel of the view away from an edge against the middle of its 4 x 4 pixels in the big one.
        int compared = 0, same = 0;
        std::string firstMiss;
        for (int y = 1; y + 1 < own.Height(); y += 3)
            for (int x = 1; x + 1 < own.Width(); x += 3) {
                if (!Uniform(own, x, y, 8)) continue;
                ++compared;
                const Colour small = own.At(x, y), large = big.At(4 * x + 2, 4 * y + 2);
                if (ColourNear(small, large, 24)) ++same;
                else if (firstMiss.empty())
                    firstMiss = "at " + std::to_string(x) + "," + std::to_string(y) + ": view " + Text(small) +
                                ", picture " + Text(large);
            }
        EXPECT_GT(compared, own.Width() * own.Height() / 20) << "enough of the picture away from edges";
        EXPECT_GE(same * 100, compared * 98) << same << " of " << compared << " the same; first miss " << firstMiss;
        // Drawn at its own size, not the view's picture stretched: edges and the axis cross's lines cross the 4 x 4
        // blocks that a stretch would fill with one colour each.
        int mixedBlocks = 0;
        for (int y = 0; y < own.Height(); ++y)
            for (int x = 0; x < own.Width(); ++x) {
                bool mixed = false;
                for (int k = 1; k < 16 && !mixed; ++k)
                    mixed = !ColourNear(big.At(4 * x, 4 * y), big.At(4 * x + k % 4, 4 * y + k / 4), 24);
                if (mixed) ++mixedBlocks;
            }
        EXPECT_GT(mixedBlocks, own.Width() / 2) << "blocks of the size of a view pixel that hold an edge";
        // Not a blank match: the bars are there in their colours, black between them.
        EXPECT_TRUE(MostlyDominant(big, LeftProbe(big), 'r'));
        EXPECT_TRUE(MostlyDominant(big, RightProbe(big), 'g'));
        EXPECT_TRUE(Dark(big, CentreProbe(big)));
        Close();
        EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
    }

    ScopedWorkingDirectory folder_;
    ScopedActivePainter stored_;
    ScopedContinuousDrawing continuous_;
    ScopedRegistryValue sizePlace_, legendPlace_;
    MsgBoxWatcher boxes_;
    HostProcess host_;
    HWND view_ = nullptr;
};

struct OrderCase {
    DWORD order;
    const char *name;
    const char *csv;
};

class PictureSizeOrders : public PictureSizeE2E, public ::testing::WithParamInterface<OrderCase> {
protected:
    ScopedRegistryValue order_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_DRAWING_ORDER_VALUE};
};

TEST_P(PictureSizeOrders, AFourTimesPictureIsTheViewsOwnPictureScaled) {
    ASSERT_TRUE(order_.SetDword(GetParam().order));
    FourTimesIsTheViewsOwnScaled(GetParam().csv);
}

// In the opaque order a bar listed after the red one and hidden behind it: only the depth test keeps it out of
// the picture.
INSTANTIATE_TEST_SUITE_P(
    Orders, PictureSizeOrders,
    ::testing::Values(OrderCase{CUBRIX_ORDER_AS_LISTED, "AsListed", kTwoBars},
                      OrderCase{CUBRIX_ORDER_OPAQUE, "OpaqueWithABarBehind",
                                "-3.5,-1,-1,-1.5,1,1,0\n1.5,-1,-1,3.5,1,1,1000\n-3,-0.6,3,-2,0.6,5,500\n"}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

TEST_F(PictureSizeE2E, ATypedSizeIsTheFilesSizeAndTheShownLegendIsDrawnIn) {
    Start();
    // Typed: a size of another shape than the view's; the bars stretch with it, as the view's do with the window.
    HWND dialog = OpenSizeDialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<HWND> edits = Edits(dialog);
    ASSERT_EQ(edits.size(), 2u);
    const SIZE client = Client();
    EXPECT_EQ(TextOf(edits[0]), std::to_string(client.cx)) << "the view's size is offered";
    EXPECT_EQ(TextOf(edits[1]), std::to_string(client.cy));
    TypeInto(dialog, edits[0], "1000");
    TypeInto(dialog, edits[1], "333");
    PressKey(dialog, VK_RETURN);
    const ClientPicture typed = SaveAs(Scratch() + "typed.bmp");
    EXPECT_EQ(typed.Width(), 1000);
    EXPECT_EQ(typed.Height(), 333);
    EXPECT_TRUE(MostlyDominant(typed, LeftProbe(typed), 'r'));
    EXPECT_TRUE(MostlyDominant(typed, RightProbe(typed), 'g'));
    EXPECT_TRUE(Dark(typed, CentreProbe(typed)));
    EXPECT_TRUE(Dark(typed, typed.Fraction(0.02, 0.02, 0.12, 0.12))) << "no legend while its window is hidden";

    // With the legend shown, twice the view: its rows at twice their size at the picture's top left.
    HWND legend = nullptr;
    SendUntilShown("Ctrl+L", [&] { PressKey(view_, 'L', {VK_CONTROL}); },
                   [&] { return (legend = FindTopWindow(kLegendCaption, host_.Pid())) != nullptr; });
    ASSERT_NE(legend, nullptr);
    ClientPicture rows;
    ASSERT_TRUE(WaitForPicture(legend, [](const ClientPicture &p) {
        auto swatch = [&](size_t i) {
            return p.At(TColourLegend::kMargin + TColourLegend::kSwatch / 2,
                        TColourLegend::RowTop(i) + TColourLegend::kSwatchInset + TColourLegend::kSwatch / 2);
        };
        return Dominant(swatch(0), 'r') && Dominant(swatch(1), 'g');
    }, 10000, &rows)) << "the legend's two rows";
    const ClientPicture twice = SaveAtButton("&2 x view", Scratch() + "legend.bmp");
    ASSERT_EQ(twice.Width(), 2 * client.cx);
    constexpr int s = 2, margin = 8 * s;
    for (size_t i = 0; i < 2; ++i) {
        const int x = TColourLegend::kMargin + TColourLegend::kSwatch / 2;
        const int y = TColourLegend::RowTop(i) + TColourLegend::kSwatchInset + TColourLegend::kSwatch / 2;
        const Colour onScreen = rows.At(x, y), inPicture = twice.At(margin + x * s, margin + y * s);
        EXPECT_TRUE(ColourNear(onScreen, inPicture, 12))
            << "row " << i << ": window " << Text(onScreen) << ", picture " << Text(inPicture);
    }
    // The row's text: dark pixels on the legend's light face, right of the swatch, twice as far as on the screen.
    const RECT text{margin + (TColourLegend::kMargin + TColourLegend::kSwatch + TColourLegend::kTextGap) * s,
                    margin + TColourLegend::RowTop(0) * s,
                    margin + (TColourLegend::kMargin + TColourLegend::kSwatch + TColourLegend::kTextGap + 30) * s,
                    margin + TColourLegend::RowTop(1) * s};
    EXPECT_GT(twice.Count(text, [](const Colour &c) { return c.r < 100 && c.g < 100 && c.b < 100; }), 20)
        << "the first row's text";
    EXPECT_TRUE(MostlyDominant(twice, RightProbe(twice), 'g')) << "the bars beside the legend";
    // The legend as opaque as the bars, for the viewers that read a pixel's fourth byte.
    const long holes = NotOpaque(Scratch() + "legend.bmp");
    if (holes < 0) std::printf("[ note     ] the display is not at 32 bits a pixel: the file has no fourth byte\n");
    else EXPECT_EQ(holes, 0) << "pixels of the file that are not opaque";
    Close();
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

// The axes box's two kinds of line: white ticks and labels, grey edges (the bars' lit colours are neither).
bool BoxWhite(const Colour &c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool BoxGrey(const Colour &c) {
    return std::abs(c.r - 128) <= 12 && std::abs(c.g - 128) <= 12 && std::abs(c.b - 128) <= 12;
}

// Of the pixels of one kind in from, the share (in percent) that have a pixel of that kind in to within reach of
// the place from's scale puts them at; *count gets how many from has.
template <class Kind>
int FoundScaled(const ClientPicture &from, const ClientPicture &to, double scale, int reach, Kind kind, int *count) {
    int n = 0, found = 0;
    for (int y = 0; y < from.Height(); ++y)
        for (int x = 0; x < from.Width(); ++x) {
            if (!kind(from.At(x, y))) continue;
            ++n;
            const int cx = static_cast<int>(x * scale), cy = static_cast<int>(y * scale);
            if (to.Count(RECT{cx - reach, cy - reach, cx + reach + 1, cy + reach + 1}, kind) > 0) ++found;
        }
    *count = n;
    return n ? found * 100 / n : 0;
}

TEST_F(PictureSizeE2E, ATwiceLargePictureHasTheAxesBoxWhereTheViewsOwnPictureScaledHasIt) {
    ScopedRegistryValue axesBox(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_AXES_BOX_VALUE);
    axesBox.MakeKey();
    ASSERT_TRUE(axesBox.SetDword(1));
    Start();
    HWND save = nullptr;
    SendUntilShown("Ctrl+S", [&] { PressKey(view_, 'S', {VK_CONTROL}); },
                   [&] { return (save = FindSaveDialog(host_.Pid())) != nullptr; });
    const ClientPicture own = SaveAs(Scratch() + "box-own.bmp");
    const ClientPicture twice = SaveAtButton("&2 x view", Scratch() + "box-twice.bmp");
    ASSERT_EQ(twice.Width(), 2 * own.Width());
    ASSERT_EQ(twice.Height(), 2 * own.Height());
    const struct {
        const char *kind;
        bool (*is)(const Colour &);
    } kinds[] = {{"ticks and labels", BoxWhite}, {"edges", BoxGrey}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        // Both ways: each of the view's box pixels is in the picture at twice its place, and each of the
        // picture's lies where the view has one; two pixels of the picture's either way for the rounding.
        int inOwn = 0, inTwice = 0;
        const int ownFound = FoundScaled(own, twice, 2.0, 2, k.is, &inOwn);
        const int twiceFound = FoundScaled(twice, own, 0.5, 1, k.is, &inTwice);
        ASSERT_GT(inOwn, 40) << "the view shows the box";
        EXPECT_GE(ownFound, 95) << "of the view's " << inOwn << " pixels, found in the picture";
        EXPECT_GE(twiceFound, 95) << "of the picture's " << inTwice << " pixels, found in the view's";
        // Drawn twice as large, lines as thick and text as tall, not the view's thin lines at twice the places.
        EXPECT_GE(inTwice, 3 * inOwn) << "the picture's " << inTwice << ", the view's " << inOwn;
    }
    // With the legend shown too, it goes where it hides none of the labels.
    HWND legend = nullptr;
    SendUntilShown("Ctrl+L", [&] { PressKey(view_, 'L', {VK_CONTROL}); },
                   [&] { return (legend = FindTopWindow(kLegendCaption, host_.Pid())) != nullptr; });
    ASSERT_NE(legend, nullptr);
    const ClientPicture withLegend = SaveAtButton("&2 x view", Scratch() + "box-legend.bmp");
    // The labels' own white, not the legend's lighter grey face.
    auto labelWhite = [](const Colour &c) { return c.r >= 252 && c.g >= 252 && c.b >= 252; };
    int labelPixels = 0;
    EXPECT_GE(FoundScaled(own, withLegend, 2.0, 2, labelWhite, &labelPixels), 95) << "the labels beside the legend";
    EXPECT_GT(withLegend.Count(RECT{0, 0, withLegend.Width(), withLegend.Height()},
                               [](const Colour &c) { return c.r > 230 && c.g > 230 && c.b > 230 && c.r < 250; }),
              400)
        << "the legend's light face";
    Close();
    EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{});
}

TEST_F(PictureSizeE2E, BadSizesAreRefusedWithAMessageAndTheDialogStaysOpen) {
    Start();
    HWND dialog = OpenSizeDialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<HWND> edits = Edits(dialog);
    ASSERT_EQ(edits.size(), 2u);
    const struct {
        const char *width, *height, *message;
    } cases[] = {
        {"0", "100", "Width: '0' is not a whole number of pixels from 1 to 8192"},
        {"12x", "100", "Width: '12x' is not a whole number of pixels from 1 to 8192"},
        {"-5", "100", "Width: '-5' is not a whole number of pixels from 1 to 8192"},
        {"100", "8193", "Height: '8193' is not a whole number of pixels from 1 to 8192"},
        {"100", "", "Height: '' is not a whole number of pixels from 1 to 8192"},
        {"8192", "8192", "A picture of 8192 x 8192 pixels is larger than the 33554432 pixels a picture may have"},
    };
    std::vector<std::string> expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        TypeInto(dialog, edits[0], c.width);
        TypeInto(dialog, edits[1], c.height);
        PressKey(dialog, VK_RETURN);
        expected.push_back(c.message);
        ASSERT_TRUE(boxes_.WaitForCount(expected.size(), 10000)) << "no message";
        EXPECT_EQ(boxes_.Texts(), expected);
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays for the size to be mended";
    }
    // Cancel: no file dialog, nothing saved.
    PressKey(dialog, VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }, 10000));
    Sleep(500);
    EXPECT_EQ(FindSaveDialog(host_.Pid()), nullptr);
    Close();
}

}  // namespace
