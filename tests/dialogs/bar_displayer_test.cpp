// TBarDisplayer on the test display: its labels (read back with GetWindowText) and its OpenGL box
// (read back from the screen).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/bar_displayer.h"
#include "forms/form_descs.h"
#include "tests/harness/host_driver.h"
#include "tests/harness/form_helpers.h"
#include "tests/harness/window_helpers.h"

namespace {

using harness::ClientPicture;
using harness::Colour;
using harness::PumpQueued;
using harness::ScreenPixelsPerInch;
using harness::TextOf;


EX_PICKINFO Bar(float minX, float minY, float minZ, float maxX, float maxY, float maxZ, int32_t value = 1,
                uint32_t index = 0) {
    return EX_PICKINFO{minX, minY, minZ, maxX, maxY, maxZ, value, index};
}

bool Green(const Colour &c) { return harness::Dominant(c, 'g'); }

// Wine 8 draws OpenGL on a window that has child windows (the panel) through an X window of its own only with
// the 32-bit X Composite library; without it, through an off-screen pixmap that keeps the window's first size.
// Returns why a resized picture cannot follow here, or "" where it can (Windows, or Wine with the library).
std::string WhyGLCannotFollowAResize() {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return "";
    std::string dirs;
    char env[4096] = {};
    if (GetEnvironmentVariableA("LD_LIBRARY_PATH", env, sizeof env) < sizeof env) dirs = env;
    dirs += ":/usr/lib/i386-linux-gnu:/lib/i386-linux-gnu:/usr/lib32:/usr/lib:/lib";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        // Wine's drive Z: is the Unix root.
        std::string path = "Z:" + dir + "/libXcomposite.so.1";
        std::replace(path.begin(), path.end(), '/', '\\');
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        // A 32-bit ELF object: class byte 1.
        unsigned char ident[5] = {};
        DWORD got = 0;
        const bool read = ReadFile(file, ident, sizeof ident, &got, nullptr) && got == sizeof ident;
        CloseHandle(file);
        if (read && ident[1] == 'E' && ident[2] == 'L' && ident[3] == 'F' && ident[4] == 1) return "";
    }
    return "Wine without the 32-bit libXcomposite.so.1 draws OpenGL on a window with child windows into a "
           "pixmap of the window's first size, so the picture cannot follow a resize here (the labels stay "
           "readable; with the library the panel is painted black instead)";
}

// Where the green pixels lie.
struct Extent {
    int count = 0;
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int Width() const { return box.right - box.left + 1; }
    int Height() const { return box.bottom - box.top + 1; }
    double CentreX() const { return (box.left + box.right) / 2.0; }
    double CentreY() const { return (box.top + box.bottom) / 2.0; }
};

Extent GreenExtent(const ClientPicture &p, const RECT &area) {
    Extent e;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (Green(p.At(x, y))) {
                ++e.count;
                e.box.left = std::min<LONG>(e.box.left, x);
                e.box.top = std::min<LONG>(e.box.top, y);
                e.box.right = std::max<LONG>(e.box.right, x);
                e.box.bottom = std::max<LONG>(e.box.bottom, y);
            }
    return e;
}

class BarDisplayerTest : public ::testing::Test {
protected:
    BarDisplayerTest() : form_(new TBarDisplayer(nullptr)) {}
    ~BarDisplayerTest() override {
        formlib::Free(form_);
        PumpQueued();
    }

    std::vector<formlib::TLabel *> ValueLabels() const {
        return {form_->minXvalue, form_->minYvalue, form_->minZvalue, form_->maxXvalue,
                form_->maxYvalue, form_->maxZvalue, form_->condvalue, form_->indvalue};
    }
    std::vector<std::string> ValueTexts() const {
        std::vector<std::string> texts;
        for (formlib::TLabel *label : ValueLabels()) texts.push_back(TextOf(label));
        return texts;
    }
    RECT DrawingArea() const {
        return RECT{0, 0, form_->ClientWidth() - form_->Panel1->Width(), form_->ClientHeight()};
    }
    void ResizeBy(int dx, int dy) {
        RECT outer;
        GetWindowRect(form_->Handle(), &outer);
        SetWindowPos(form_->Handle(), nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
                     SWP_NOMOVE | SWP_NOZORDER);
        PumpQueued();
    }
    void ShowWindowOnTop() {
        form_->Show();
        PumpQueued();
        form_->Repaint();
    }
    // Pumps and reads the client area until pred holds (the GL picture reaches the screen asynchronously).
    ClientPicture Until(const std::function<bool(const ClientPicture &)> &pred, const char *what) {
        ClientPicture last;
        const bool ok = harness::WaitUntil(
            [&] {
                PumpQueued();
                last = ClientPicture::Grab(form_->Handle());
                return !last.Empty() && pred(last);
            },
            10000);
        EXPECT_TRUE(ok) << what << "; " << Describe(last);
        return last;
    }
    // The drawing area's size and its first pixel that is not black, for failure messages.
    std::string Describe(const ClientPicture &p) const {
        const RECT a = DrawingArea();
        std::string s = "area " + std::to_string(a.right) + "x" + std::to_string(a.bottom);
        for (int y = 0; y < a.bottom; ++y)
            for (int x = 0; x < a.right; ++x) {
                const Colour c = p.At(x, y);
                if (!harness::IsBlack(c))
                    return s + ", first lit pixel (" + std::to_string(x) + "," + std::to_string(y) + ") = " +
                           std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
            }
        return s + ", all black";
    }
    bool AreaBlack(const ClientPicture &p) const {
        const RECT a = DrawingArea();
        return p.Count(a, [](const Colour &c) { return !harness::IsBlack(c); }) == 0;
    }

    TBarDisplayer *form_;
};

TEST_F(BarDisplayerTest, NewWindowSaysUnknownAndDrawsBlack) {
    EXPECT_EQ(form_->HasBar, 0);
    EXPECT_NE(form_->RenderContext, nullptr);
    for (const std::string &text : ValueTexts()) EXPECT_EQ(text, "Unknown");
    const std::vector<std::pair<formlib::TLabel *, const char *>> captions = {
        {form_->Label1, "BAR INFORMATION"}, {form_->Label2, "minX = "},  {form_->Label3, "minY = "},
        {form_->Label4, "minZ = "},         {form_->Label5, "maxX = "},  {form_->Label6, "maxY = "},
        {form_->Label7, "maxZ = "},         {form_->Label8, "conductivity = "}, {form_->Label10, "index = "}};
    for (const auto &c : captions) EXPECT_EQ(TextOf(c.first), c.second);
    // Every label is a child window of the panel, which keeps its width at the right edge.
    for (formlib::TLabel *label : ValueLabels()) EXPECT_EQ(GetParent(label->Handle()), form_->Panel1->Handle());
    EXPECT_EQ(form_->Panel1->Left(), form_->ClientWidth() - form_->Panel1->Width());

    ShowWindowOnTop();
    EXPECT_EQ(GetWindowTextLengthA(form_->Handle()), lstrlenA("Selected bar information"));
    EXPECT_TRUE(GetWindowLongA(form_->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    Until([this](const ClientPicture &p) { return AreaBlack(p); }, "a black drawing area");
}

// Read as a user sees them: the panel in the face colour and each label's text as dark strokes on it. Under
// Wine with the 32-bit X Composite library the OpenGL drawable covers the whole client area, panel included.
TEST_F(BarDisplayerTest, ThePanelAndItsLabelsShowOnTheScreen) {
    const EX_PICKINFO bar = Bar(-1.5f, 2, 3, 4, 5, 6, -2147483647 - 1, 4294967295u);
    form_->ShowBar(&bar);
    ShowWindowOnTop();
    const COLORREF faceRef = GetSysColor(COLOR_BTNFACE);
    const Colour face{GetRValue(faceRef), GetGValue(faceRef), GetBValue(faceRef)};
    const RECT panel{form_->Panel1->Left(), form_->Panel1->Top(), form_->ClientWidth(), form_->ClientHeight()};
    const std::vector<formlib::TLabel *> labels = {form_->Label1, form_->Label8, form_->minXvalue,
                                                   form_->condvalue, form_->indvalue};
    auto inPanel = [&](formlib::TLabel *label) {
        return RECT{panel.left + label->Left(), panel.top + label->Top(), panel.left + label->Left() + label->Width(),
                    panel.top + label->Top() + label->Height()};
    };
    auto dark = [](const Colour &c) { return c.r + c.g + c.b < 3 * 96; };
    Until(
        [&](const ClientPicture &p) {
            const int area = (panel.right - panel.left) * (panel.bottom - panel.top);
            if (p.Count(panel, [&](const Colour &c) { return harness::ColourNear(c, face, 24); }) < area / 2)
                return false;
            for (formlib::TLabel *label : labels)
                if (p.Count(inPanel(label), dark) < 10) return false;
            return true;
        },
        "the panel in the face colour with dark text in each label");
}

TEST_F(BarDisplayerTest, ShowBarWritesEachFieldIntoItsLabel) {
    // Single-precision bounds widened exactly: most fractions show their binary value.
    const EX_PICKINFO bar = Bar(0.1f, 1.5f, 0.00001f, 2.0f, 0.3f, -2.5f, -7, 12);
    form_->ShowBar(&bar);
    EXPECT_EQ(ValueTexts(), (std::vector<std::string>{"0.100000001490116", "1.5", "9.99999974737875E-6", "2",
                                                      "0.300000011920929", "-2.5", "-7", "12"}));
    EXPECT_EQ(form_->HasBar, 1);
    EXPECT_EQ(form_->ShownBar.index, 12u);
    EXPECT_EQ(form_->ShownBar.maxZ, -2.5f);
}

TEST_F(BarDisplayerTest, ShowBarWithNoneKeepsTheLabelsAndTheCopiedRecordIsItsOwn) {
    EX_PICKINFO bar = Bar(1, 2, 3, 4, 5, 6, 1000, 3);
    form_->ShowBar(&bar);
    bar.minX = 99;  // the caller may free or change its record at once
    const std::vector<std::string> before = ValueTexts();
    form_->ShowBar(nullptr);
    EXPECT_EQ(form_->HasBar, 0);
    EXPECT_EQ(ValueTexts(), before);
    EXPECT_EQ(before[0], "1");
    EXPECT_EQ(form_->ShownBar.minX, 1.0f);
}

// A bar's box keeps its proportions on the screen (the near face is a·b, scaled alike in x and y)
// and sits at the centre of the drawing area.
struct PictureCase {
    const char *name;
    EX_PICKINFO bar;
    double widthOverHeight;
};

TEST_F(BarDisplayerTest, DrawsTheBoxGreenAtTheCentreWithItsProportions) {
    const PictureCase cases[] = {
        {"longest along X", Bar(0, 0, 0, 2, 1, 0.5f), 2.0},
        {"longest along Y", Bar(0, 0, 0, 1, 2, 0.5f), 0.5},
        {"cube", Bar(1, 1, 1, 4, 4, 4), 1.0},
        {"longest along Z", Bar(0, 0, 0, 0.5f, 0.5f, 2), 1.0},
    };
    ShowWindowOnTop();
    for (const PictureCase &c : cases) {
        SCOPED_TRACE(c.name);
        form_->ShowBar(&c.bar);
        const RECT area = DrawingArea();
        const ClientPicture p = Until([&](const ClientPicture &p) { return GreenExtent(p, area).count > 20; },
                                      "green edges in the drawing area");
        const Extent e = GreenExtent(p, area);
        EXPECT_NEAR(e.CentreX(), area.right / 2.0, 3.0);
        EXPECT_NEAR(e.CentreY(), area.bottom / 2.0, 3.0);
        EXPECT_NEAR(static_cast<double>(e.Width()) / e.Height(), c.widthOverHeight, c.widthOverHeight * 0.15);
        // Nothing green right of the drawing area: the panel is not drawn on.
        EXPECT_EQ(p.Count(RECT{area.right, 0, p.Width(), p.Height()}, Green), 0);
        // Only edges: the middle of the box is black.
        EXPECT_TRUE(harness::IsBlack(p.At(static_cast<int>(e.CentreX()), static_cast<int>(e.CentreY()))));
    }
}

TEST_F(BarDisplayerTest, AfterShowBarWithNoneTheNextPaintIsBlack) {
    ShowWindowOnTop();
    const EX_PICKINFO bar = Bar(0, 0, 0, 2, 1, 0.5f);
    form_->ShowBar(&bar);
    const RECT area = DrawingArea();
    Until([&](const ClientPicture &p) { return GreenExtent(p, area).count > 20; }, "the box");
    form_->ShowBar(nullptr);
    form_->Repaint();
    Until([this](const ClientPicture &p) { return AreaBlack(p); }, "black after the repaint");
}

TEST_F(BarDisplayerTest, BarWithoutExtentDrawsNoBox) {
    ShowWindowOnTop();
    const EX_PICKINFO flat = Bar(3, 3, 3, 3, 3, 3, 5, 1);
    form_->ShowBar(&flat);
    EXPECT_EQ(form_->HasBar, 1);
    EXPECT_EQ(TextOf(form_->minXvalue), "3");
    Until([this](const ClientPicture &p) { return AreaBlack(p); }, "black: no box for a point");
}

TEST_F(BarDisplayerTest, ResizingKeepsThePanelWidthAndCentresTheBoxInTheRest) {
    ShowWindowOnTop();
    const int panelWidth = form_->Panel1->Width();
    ResizeBy(120, 60);
    EXPECT_EQ(form_->Panel1->Width(), panelWidth);
    EXPECT_EQ(form_->Panel1->Left(), form_->ClientWidth() - panelWidth);
    const std::string cannotFollow = WhyGLCannotFollowAResize();
    if (!cannotFollow.empty()) GTEST_SKIP() << cannotFollow;
    const EX_PICKINFO cube = Bar(1, 1, 1, 4, 4, 4);
    form_->ShowBar(&cube);
    const RECT area = DrawingArea();
    const ClientPicture p = Until([&](const ClientPicture &p) { return GreenExtent(p, area).count > 20; }, "the cube");
    const Extent e = GreenExtent(p, area);
    EXPECT_NEAR(e.CentreX(), area.right / 2.0, 3.0);
    EXPECT_NEAR(e.CentreY(), area.bottom / 2.0, 3.0);
    EXPECT_NEAR(static_cast<double>(e.Width()) / e.Height(), 1.0, 0.15);
}

TEST_F(BarDisplayerTest, NarrowerThanThePanelAndWithoutHeightTheWindowStillAnswers) {
    ShowWindowOnTop();
    ResizeBy(120, 60);
    SetWindowPos(form_->Handle(), nullptr, 0, 0, 40, 10, SWP_NOMOVE | SWP_NOZORDER);
    PumpQueued();
    const EX_PICKINFO cube = Bar(1, 1, 1, 4, 4, 4);
    form_->ShowBar(&cube);
    EXPECT_EQ(TextOf(form_->minXvalue), "1");
    EXPECT_EQ(form_->HasBar, 1);
}

TEST_F(BarDisplayerTest, ShowBarWhileHiddenIsDrawnWhenShown) {
    const EX_PICKINFO bar = Bar(0, 0, 0, 1, 2, 0.5f, 4, 2);
    form_->ShowBar(&bar);
    EXPECT_FALSE(IsWindowVisible(form_->Handle()));
    EXPECT_EQ(TextOf(form_->indvalue), "2");
    form_->Show();
    const RECT area = DrawingArea();
    const ClientPicture p = Until([&](const ClientPicture &p) { return GreenExtent(p, area).count > 20; },
                                  "the box once shown");
    const Extent e = GreenExtent(p, area);
    EXPECT_LT(e.Width(), e.Height());
}

// ---- every text whole, at the screen densities the form is laid out for ------------------------------
RECT ScreenRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

RECT ClientOnScreen(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// How wide the label's text is drawn in the label's own font.
int TextWidth(formlib::TLabel *label) {
    const std::string text = TextOf(label);
    HDC dc = GetDC(label->Handle());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label->Handle(), WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(label->Handle(), dc);
    return size.cx;
}

// How much of the label the user can see: its window, clipped by the panel's and the form's client areas.
int VisibleWidth(formlib::TLabel *label, HWND panel, HWND form) {
    RECT r = ScreenRect(label->Handle()), panelArea = ClientOnScreen(panel), formArea = ClientOnScreen(form);
    IntersectRect(&r, &r, &panelArea);
    IntersectRect(&r, &r, &formArea);
    return IsRectEmpty(&r) ? 0 : r.right - r.left;
}

struct LongestTexts {
    const char *name;
    EX_PICKINFO bar;
    const char *bound, *value, *index;  // as shown
};

// The form as a screen of ppi pixels per inch lays it out: the form library scales the description from its
// own density to the screen's, so a description claiming screen * 120 / ppi gives exactly those pixels here.
TEST(BarDisplayerTexts, EveryTextShowsWholeAndApartAt96And120PixelsPerInch) {
    const float smallest = 1.17549435e-38f, largest = 3.40282347e38f;
    const LongestTexts cases[] = {
        {"smallest normal bounds, lowest value, highest index",
         Bar(-smallest, -smallest, -smallest, -smallest, -smallest, -smallest, INT_MIN, UINT32_MAX),
         "-1.17549435082229E-38", "-2147483648", "4294967295"},
        {"largest bounds", Bar(-largest, -largest, -largest, -largest, -largest, -largest, INT_MIN, UINT32_MAX),
         "-3.40282346638529E38", "-2147483648", "4294967295"},
        {"fixed notation with leading zeros",
         Bar(-0.000123456789f, -0.000123456789f, -0.000123456789f, -0.000123456789f, -0.000123456789f,
             -0.000123456789f, -2147483647, 4294967294u),
         "-0.000123456789879128", "-2147483647", "4294967294"},
    };
    const int screen = ScreenPixelsPerInch();
    for (const int ppi : {96, 120}) {
        formlib::FormDesc desc = BarDisplayerDesc;
        desc.pixelsPerInch = MulDiv(desc.pixelsPerInch, screen, ppi);
        TBarDisplayer form(nullptr, desc);
        form.Show();
        PumpQueued();
        const std::vector<formlib::TLabel *> labels = {
            form.Label1,    form.Label2,    form.Label3,    form.Label4,    form.Label5,    form.Label6,
            form.Label7,    form.Label8,    form.Label10,   form.minXvalue, form.minYvalue, form.minZvalue,
            form.maxXvalue, form.maxYvalue, form.maxZvalue, form.condvalue, form.indvalue};
        for (const LongestTexts &c : cases) {
            SCOPED_TRACE(std::to_string(ppi) + " pixels per inch, " + c.name);
            form.ShowBar(&c.bar);
            PumpQueued();
            EXPECT_EQ(TextOf(form.maxZvalue), c.bound);
            EXPECT_EQ(TextOf(form.condvalue), c.value);
            EXPECT_EQ(TextOf(form.indvalue), c.index);
            for (formlib::TLabel *label : labels) {
                const int text = TextWidth(label);
                EXPECT_GE(VisibleWidth(label, form.Panel1->Handle(), form.Handle()), text)
                    << "\"" << TextOf(label) << "\" (" << label->Name() << ") is cut";
            }
            for (size_t i = 0; i < labels.size(); ++i)
                for (size_t j = i + 1; j < labels.size(); ++j) {
                    RECT a = ScreenRect(labels[i]->Handle()), b = ScreenRect(labels[j]->Handle()), both;
                    a.right = a.left + TextWidth(labels[i]);
                    b.right = b.left + TextWidth(labels[j]);
                    EXPECT_FALSE(IntersectRect(&both, &a, &b))
                        << "\"" << TextOf(labels[i]) << "\" runs into \"" << TextOf(labels[j]) << "\"";
                }
        }
    }
}

}  // namespace
