// Saving the picture from a main form made as the library makes it, through the system's save dialog
// answered from another thread: the file's format, size and pixels, the dialog's name handling, Cancel,
// and the failures that are reported while the program goes on.
#include <gtest/gtest.h>

#include <objbase.h>
#include <wincodec.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/lost_surface.h"
#include "tests/harness/window_helpers.h"

namespace {

using namespace harness;

// ---- the save dialog, answered as a user would ----------------------------------------------------------
const int kNameBox = 0x47c, kOldNameBox = 0x480, kFilterBox = 0x470;
// The filter entries as the dialog's list counts them (from 0).
const int kPngEntry = 1, kAnyFileEntry = 2;

struct Answer {
    std::wstring typed;     // the name typed, in any language
    int filter = 0;         // the filter entry chosen (0: as offered)
    bool firstEntry = false;  // choose the first filter entry whatever is offered
    bool cancel = false;
    std::wstring offered;   // the name the dialog offered when it opened
    int offeredFilter = -1; // the filter entry selected when it opened
    bool found = false;
};

// The save dialog is put over the middle of the view before it first shows, so the picture is taken right
// after a window that lay over the view has closed: under Wine that part of the screen holds no picture of
// the view until the next frame is copied there.
HWND gDialogOver = nullptr;
LRESULT CALLBACK PlaceDialogOverTheView(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && gDialogOver) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char cls[16] = {};
        GetClassNameA(window, cls, sizeof cls);
        RECT d, v;
        POINT origin = {0, 0};
        if (lstrcmpA(cls, "#32770") == 0 && GetWindowRect(window, &d) && GetClientRect(gDialogOver, &v) &&
            ClientToScreen(gDialogOver, &origin)) {
            const int x = origin.x + (v.right - (d.right - d.left)) / 2;
            const int y = origin.y + (v.bottom - (d.bottom - d.top)) / 2;
            SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Test folders are plain ASCII; the names saved under them may be in any language.
std::wstring Wide(const std::string &ansi) {
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], n);
    return wide;
}

HWND NameBox(HWND dialog) {
    HWND name = GetDlgItem(dialog, kNameBox);
    return name ? name : GetDlgItem(dialog, kOldNameBox);
}

BOOL CALLBACK FindFileDialog(HWND hwnd, LPARAM param) {
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    // Message boxes are dialogs too; only the file dialog has a name box.
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(hwnd) && NameBox(hwnd)) {
        *reinterpret_cast<HWND *>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

void AnswerDialog(DWORD uiThread, Answer *answer) {
    for (int i = 0; i < 1500 && !answer->found; ++i) {
        Sleep(10);
        HWND dialog = nullptr;
        EnumThreadWindows(uiThread, FindFileDialog, reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) continue;
        answer->found = true;
        wchar_t offered[MAX_PATH] = {};
        GetWindowTextW(NameBox(dialog), offered, MAX_PATH);
        answer->offered = offered;
        answer->offeredFilter = static_cast<int>(SendMessageA(GetDlgItem(dialog, kFilterBox), CB_GETCURSEL, 0, 0));
        if (answer->cancel) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        if (answer->filter > 0 || answer->firstEntry) {
            HWND filter = GetDlgItem(dialog, kFilterBox);
            SendMessageA(filter, CB_SETCURSEL, static_cast<WPARAM>(answer->filter), 0);
            // As a choice with the mouse ends: the dialog takes the type at the second.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFilterBox, CBN_SELCHANGE), reinterpret_cast<LPARAM>(filter));
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFilterBox, CBN_SELENDOK), reinterpret_cast<LPARAM>(filter));
        }
        SetWindowTextW(NameBox(dialog), answer->typed.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

// ---- reading a Windows bitmap file ------------------------------------------------------------------
struct BitmapFile {
    bool valid = false;
    int width = 0, height = 0, bits = 0;
    std::vector<unsigned char> data;
    size_t pixelsAt = 0, rowBytes = 0;

    Colour At(int x, int y) const {  // y from the top
        const size_t row = pixelsAt + rowBytes * static_cast<size_t>(height - 1 - y);
        const unsigned char *p = &data[row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8)];
        if (bits == 16) {
            const unsigned v = p[0] | (p[1] << 8);
            return {static_cast<int>(((v >> 10) & 31) * 255 / 31), static_cast<int>(((v >> 5) & 31) * 255 / 31),
                    static_cast<int>((v & 31) * 255 / 31)};
        }
        return {p[2], p[1], p[0]};
    }
};

// The whole file, read by its wide name; empty when it cannot be read.
std::vector<unsigned char> FileBytes(const std::wstring &path) {
    std::vector<unsigned char> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    unsigned char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(file);
    return bytes;
}

BitmapFile ReadBitmap(const std::wstring &path) {
    BitmapFile b;
    b.data = FileBytes(path);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    if (b.data.size() < sizeof file + sizeof info) return b;
    std::memcpy(&file, b.data.data(), sizeof file);
    std::memcpy(&info, b.data.data() + sizeof file, sizeof info);
    if (file.bfType != 0x4D42 || info.biCompression != BI_RGB || info.biHeight < 0) return b;
    if (info.biBitCount != 16 && info.biBitCount != 24 && info.biBitCount != 32) return b;
    b.width = info.biWidth;
    b.height = info.biHeight;
    b.bits = info.biBitCount;
    b.pixelsAt = file.bfOffBits;
    b.rowBytes = static_cast<size_t>((b.width * b.bits + 31) / 32 * 4);
    b.valid = b.data.size() >= b.pixelsAt + b.rowBytes * static_cast<size_t>(b.height);
    return b;
}

BitmapFile ReadBitmap(const std::string &path) { return ReadBitmap(Wide(path)); }

bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// ---- reading a PNG file with the system's decoder ------------------------------------------------------
struct PngFile {
    bool valid = false;
    int width = 0, height = 0;
    std::vector<BYTE> bgr;  // rows top first, 3 bytes a pixel
    Colour At(int x, int y) const {
        const BYTE *p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
        return {p[2], p[1], p[0]};
    }
};

PngFile ReadPng(const std::string &path) {
    PngFile png;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory *factory = nullptr;
    IWICBitmapDecoder *decoder = nullptr;
    IWICBitmapFrameDecode *frame = nullptr;
    IWICFormatConverter *converter = nullptr;
    GUID container{};
    UINT w = 0, h = 0;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void **>(&factory));
    if (SUCCEEDED(hr)) hr = factory->CreateDecoderFromFilename(Wide(path).c_str(), nullptr, GENERIC_READ,
                                                                WICDecodeMetadataCacheOnDemand, &decoder);
    if (SUCCEEDED(hr)) hr = decoder->GetContainerFormat(&container);
    if (SUCCEEDED(hr) && !IsEqualGUID(container, GUID_ContainerFormatPng)) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(hr)) hr = frame->GetSize(&w, &h);
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(&converter);
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    if (SUCCEEDED(hr)) {
        png.bgr.resize(static_cast<size_t>(w) * h * 3);
        hr = converter->CopyPixels(nullptr, w * 3, static_cast<UINT>(png.bgr.size()), png.bgr.data());
    }
    png.valid = SUCCEEDED(hr);
    png.width = static_cast<int>(w);
    png.height = static_cast<int>(h);
    for (IUnknown *u : {static_cast<IUnknown *>(converter), static_cast<IUnknown *>(frame),
                        static_cast<IUnknown *>(decoder), static_cast<IUnknown *>(factory)})
        if (u) u->Release();
    if (SUCCEEDED(com)) CoUninitialize();
    return png;
}

// Share of the picture's pixels that the file holds within tol on every channel.
template <class File>
double Matching(const File &file, const ClientPicture &screen, int tol) {
    int same = 0, all = 0;
    for (int y = 0; y < screen.Height(); y += 2)
        for (int x = 0; x < screen.Width(); x += 2, ++all)
            if (harness::ColourNear(file.At(x, y), screen.At(x, y), tol)) ++same;
    return all ? static_cast<double>(same) / all : 0.0;
}

// The bars' colours left and right of the centre: as the fixture imports them, and the other way round.
struct BarColours {
    char left, right;
};
const BarColours kAsImported = {'r', 'g'}, kSwapped = {'g', 'r'};

// The two bars in those colours and black between them.
bool ShowsBars(const ClientPicture &p, BarColours c) {
    return MostlyDominant(p, LeftProbe(p), c.left) && MostlyDominant(p, RightProbe(p), c.right) &&
           Dark(p, p.Fraction(0.4, 0.4, 0.6, 0.6));
}
bool ShowsTheTwoBars(const ClientPicture &p) { return ShowsBars(p, kAsImported); }

// The file holds the view as the screen shows it with nothing over it (the scene stands still): the same
// size, nearly all pixels within a small tolerance, and the bars' colours where they are, so that no blank
// file that happens to match the black background passes.
template <class File>
void ExpectHoldsTheView(const File &file, const ClientPicture &view, BarColours bars = kAsImported) {
    ASSERT_EQ(file.width, view.Width());
    ASSERT_EQ(file.height, view.Height());
    const Colour f = file.At(file.width / 4, file.height / 2), s = view.At(file.width / 4, file.height / 2);
    EXPECT_GE(Matching(file, view, 24), 0.98) << "at a quarter across: file " << f.r << "," << f.g << "," << f.b
                                              << ", view " << s.r << "," << s.g << "," << s.b;
    const RECT left = LeftProbe(view), right = RightProbe(view);
    EXPECT_TRUE(
        harness::Dominant(file.At((left.left + left.right) / 2, (left.top + left.bottom) / 2), bars.left, 40, 30));
    EXPECT_TRUE(
        harness::Dominant(file.At((right.left + right.right) / 2, (right.top + right.bottom) / 2), bars.right, 40, 30));
}

class PictureSaving : public LiveView {
protected:
    void SetUp() override {
        LiveView::SetUp();
        if (HasFatalFailure()) return;
        folder_ = harness::TestProgramFolder() + "picture_saving\\";
        harness::RemoveFolder(folder_);
        CreateDirectoryA(folder_.c_str(), nullptr);
        stored_.Remove();  // the default painter, whatever an earlier run left
        MakeForm();
        // A red bar left of the centre, a green one right of it.
        Import(form_, {{-3.5, -1, -1, -1.5, 1, 1, 0}, {1.5, -1, -1, 3.5, 1, 1, 1000}});
        ShowForm();
        ClientPicture p;
        ASSERT_TRUE(WaitForPicture([](const ClientPicture &p) {
            return MostlyLit(p, LeftProbe(p)) && MostlyLit(p, RightProbe(p));
        }, &p)) << "the bars are drawn";
    }

    // The menu command with the dialog answered as given.
    Answer Save(Answer answer) {
        gDialogOver = form_->Handle();
        HHOOK placing = SetWindowsHookExA(WH_CBT, PlaceDialogOverTheView, nullptr, GetCurrentThreadId());
        std::thread driver(AnswerDialog, GetCurrentThreadId(), &answer);
        form_->MenuSavescreenshot->Click();
        driver.join();
        if (placing) UnhookWindowsHookEx(placing);
        gDialogOver = nullptr;
        EXPECT_TRUE(answer.found) << "no save dialog";
        return answer;
    }
    Answer SaveAs(const std::wstring &typed, int filter = 0) {
        Answer a;
        a.typed = typed;
        a.filter = filter;
        return Save(a);
    }
    Answer SaveAs(const std::string &typed, int filter = 0) { return SaveAs(Wide(typed), filter); }
    SIZE Client() const {
        RECT r{};
        GetClientRect(form_->Handle(), &r);
        return SIZE{r.right, r.bottom};
    }

    std::string folder_;
    ScopedActivePainter stored_;  // the form's start-up reads it
};

TEST_F(PictureSaving, FileIsAWindowsBitmapOfTheClientSizeHoldingTheViewWhereTheDialogLay) {
    MsgBoxWatcher boxes;
    // In the efficient mode no frame is drawn while the dialog is open: the file holds the last one drawn.
    for (const bool efficient : {false, true}) {
        SCOPED_TRACE(efficient ? "efficient mode" : "a frame at every request");
        form_->SetDrawingMode(efficient);
        const std::string path = folder_ + (efficient ? "efficient.bmp" : "view.bmp");
        SaveAs(path);
        // Where the save dialog was, the screen shows the view again once the next frames are drawn.
        ClientPicture view;
        EXPECT_TRUE(WaitForPicture(ShowsTheTwoBars, &view)) << "the view drawn again";
        const BitmapFile file = ReadBitmap(path);
        ASSERT_TRUE(file.valid) << path;
        const SIZE client = Client();
        EXPECT_EQ(file.width, client.cx);
        EXPECT_EQ(file.height, client.cy);
        ExpectHoldsTheView(file, view);
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

// A plain window of one colour, above every other, over a part of the screen.
class CoveringWindow {
public:
    CoveringWindow(const RECT &screen, COLORREF colour) : brush_(CreateSolidBrush(colour)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = brush_;
        wc.lpszClassName = "PictureSavingCover";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, "", WS_POPUP,
                                  screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        UpdateWindow(window_);
    }
    ~CoveringWindow() {
        if (window_) DestroyWindow(window_);
        UnregisterClassA("PictureSavingCover", GetModuleHandleA(nullptr));
        DeleteObject(brush_);
    }
    HWND Handle() const { return window_; }

private:
    HBRUSH brush_;
    HWND window_ = nullptr;
};

TEST_F(PictureSaving, WindowLyingOverTheViewIsNotInTheFileWhichHoldsTheViewAsDrawnUnderIt) {
    MsgBoxWatcher boxes;
    // Blue over the left two thirds of the view: the left bar and the middle.
    RECT client{};
    GetClientRect(form_->Handle(), &client);
    POINT origin = {0, 0};
    ClientToScreen(form_->Handle(), &origin);
    const RECT over = {origin.x, origin.y, origin.x + client.right * 2 / 3, origin.y + client.bottom};
    // The bars change colour while covered, so the screen under the window never showed what is saved. In the
    // efficient mode the frames after the change are skipped.
    struct Case {
        const char *name;
        int filter;
        bool png, efficient;
        BarColours bars;
    };
    const Case cases[] = {{"covered.bmp", 0, false, false, kSwapped},
                          {"covered.png", kPngEntry, true, true, kAsImported}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form_->SetDrawingMode(c.efficient);
        ClientPicture view;
        {
            CoveringWindow cover(over, RGB(0, 0, 255));
            ASSERT_TRUE(cover.Handle());
            ASSERT_TRUE(WaitForPicture([](const ClientPicture &p) { return MostlyDominant(p, LeftProbe(p), 'b'); },
                                       &view))
                << "the blue window shows over the view";
            const double leftValue = c.bars.left == 'r' ? 0 : 1000, rightValue = 1000 - leftValue;
            Import(form_, {{-3.5, -1, -1, -1.5, 1, 1, leftValue}, {1.5, -1, -1, 3.5, 1, 1, rightValue}});
            const char right = c.bars.right;
            const auto newBarsBeside = [right](const ClientPicture &p) {
                return MostlyDominant(p, RightProbe(p), right);
            };
            ASSERT_TRUE(WaitForPicture(newBarsBeside, &view))
                << "the new bars drawn beside the window";
            SaveAs(folder_ + c.name, c.filter);
        }
        const BarColours bars = c.bars;
        ASSERT_TRUE(WaitForPicture([bars](const ClientPicture &p) { return ShowsBars(p, bars); }, &view))
            << "the view drawn again without the window";
        if (c.png) {
            const PngFile file = ReadPng(folder_ + c.name);
            ASSERT_TRUE(file.valid);
            ExpectHoldsTheView(file, view, c.bars);
        } else {
            const BitmapFile file = ReadBitmap(folder_ + c.name);
            ASSERT_TRUE(file.valid);
            ExpectHoldsTheView(file, view, c.bars);
        }
    }
    EXPECT_TRUE(boxes.Texts().empty());
}

// One red bar above the centre, and nothing left or right of it.
bool ShowsTheTopBar(const ClientPicture &p) {
    return MostlyDominant(p, TopProbe(p), 'r') && Dark(p, LeftProbe(p)) && Dark(p, RightProbe(p));
}

TEST_F(PictureSaving, WhileTheScreenRefusesCopiesTheFileHoldsTheLastFrameDrawnAndAfterNewSurfacesTheNewOne) {
    MsgBoxWatcher boxes;
    // The screen's surface lost, as after a change of display mode: frames are drawn but none reaches the
    // screen.
    IDirectDrawSurface7 *real = form_->DeviceSession().PrimarySurface();
    ASSERT_TRUE(real);
    std::unique_ptr<LostSurface> lost(new LostSurface(real));
    form_->ReplacePrimarySurface(lost.get());
    lost->Lost = true;
    Import(form_, {{-1, 1.5, -1, 1, 3.5, 1, 0}});
    const long blts = lost->Blts;
    const bool tried = PumpUntil([&] { return lost->Blts >= blts + 3; });
    // For the probes' places only: what the screen shows is not the point.
    const ClientPicture screen = Grab(form_->Handle());
    const std::string whileLost = folder_ + "lost.bmp";
    SaveAs(whileLost);
    // A real resize makes the surfaces and the device anew and lets go of the lost one; the save right after
    // it reads the new surface.
    GrowWindow(form_->Handle(), 60, 40);
    ASSERT_TRUE(PumpUntil([&] {
        return form_->DeviceSession().PrimarySurface() != lost.get() && form_->DeviceSession().DeviceReady();
    }))
        << "no new surfaces after the size message";
    ASSERT_EQ(lost->Count(), 0u) << "the lost surface is let go";
    const std::string resized = folder_ + "resized.bmp";
    SaveAs(resized);

    EXPECT_TRUE(tried) << "frames of the new scene were drawn, and the screen refused every one";
    const BitmapFile file = ReadBitmap(whileLost);
    ASSERT_TRUE(file.valid);
    ASSERT_EQ(file.width, screen.Width());
    const auto centre = [](const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    const POINT top = centre(TopProbe(screen)), left = centre(LeftProbe(screen)), right = centre(RightProbe(screen));
    EXPECT_TRUE(harness::Dominant(file.At(top.x, top.y), 'r', 40, 30)) << "the new scene, as drawn off the screen";
    EXPECT_TRUE(harness::ColourNear(file.At(left.x, left.y), Colour{0, 0, 0}, 24));
    EXPECT_TRUE(harness::ColourNear(file.At(right.x, right.y), Colour{0, 0, 0}, 24));

    ClientPicture view;
    ASSERT_TRUE(WaitForPicture(ShowsTheTopBar, &view)) << "the new scene on the screen";
    const BitmapFile after = ReadBitmap(resized);
    ASSERT_TRUE(after.valid);
    EXPECT_EQ(after.width, Client().cx);
    EXPECT_EQ(after.height, Client().cy);
    ASSERT_EQ(after.width, view.Width());
    ASSERT_EQ(after.height, view.Height());
    EXPECT_GE(Matching(after, view, 24), 0.98);
    const POINT newTop = centre(TopProbe(view));
    EXPECT_TRUE(harness::Dominant(after.At(newTop.x, newTop.y), 'r', 40, 30));
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
}

TEST_F(PictureSaving, PngTypeWritesTheViewAndIsOfferedAgainUntilAnotherIsChosen) {
    MsgBoxWatcher boxes;
    const Answer first = SaveAs(folder_ + "view", kPngEntry);
    EXPECT_EQ(first.offeredFilter, 0) << "the bitmap is offered first";
    ClientPicture view;
    EXPECT_TRUE(WaitForPicture(ShowsTheTwoBars, &view)) << "the view drawn again";
    const PngFile png = ReadPng(folder_ + "view.png");
    ASSERT_TRUE(png.valid) << "view.png decodes as PNG";
    ExpectHoldsTheView(png, view);

    // The next save offers PNG again; choosing the bitmap writes a bitmap, and is offered after it.
    const Answer second = SaveAs(folder_ + "again");
    EXPECT_EQ(second.offeredFilter, kPngEntry);
    EXPECT_TRUE(ReadPng(folder_ + "again.png").valid);
    Answer bitmap;
    bitmap.typed = Wide(folder_ + "back");
    bitmap.firstEntry = true;
    const Answer third = Save(bitmap);
    EXPECT_EQ(third.offeredFilter, kPngEntry);
    EXPECT_TRUE(ReadBitmap(folder_ + "back.bmp").valid);
    EXPECT_EQ(SaveAs(folder_ + "last.bmp").offeredFilter, 0);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(PictureSaving, DialogCompletesTheNameAndReplacesAnExistingFileWithoutAsking) {
    struct Case {
        const char *typed;
        int filter;
        const char *written;
        bool png;  // else a Windows bitmap
    };
    const Case cases[] = {
        {"plain", 0, "plain.bmp", false},
        {"other.dat", kAnyFileEntry, "other.dat", false},  // "Any file(*.*)": a bitmap under the name as typed
        {"plain.bmp", 0, "plain.bmp", false},              // replaces the first one
        // A typed extension of one of the types decides the type, whatever the list shows.
        {"typed.png", 0, "typed.png", true},
        {"UPPER.PNG", kAnyFileEntry, "UPPER.PNG", true},
        {"typed.bmp", kPngEntry, "typed.bmp", false},
    };
    harness::WriteTextFile(folder_ + "plain.bmp", "not a picture");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        SaveAs(folder_ + c.typed, c.filter);
        if (c.png) {
            const PngFile file = ReadPng(folder_ + c.written);
            EXPECT_TRUE(file.valid);
            EXPECT_EQ(file.width, Client().cx);
        } else {
            const BitmapFile file = ReadBitmap(folder_ + c.written);
            EXPECT_TRUE(file.valid);
            EXPECT_EQ(file.width, Client().cx);
        }
    }
    EXPECT_FALSE(FileExists(folder_ + "plain"));
    EXPECT_FALSE(FileExists(folder_ + "other.dat.bmp"));
}

TEST_F(PictureSaving, CancelWritesNothingAndTheDialogOffersTheLastNameAgain) {
    MsgBoxWatcher boxes;
    const std::string path = folder_ + "first.bmp";
    SaveAs(path);
    ASSERT_TRUE(FileExists(path));
    DeleteFileA(path.c_str());
    Answer cancel;
    cancel.cancel = true;
    const Answer seen = Save(cancel);
    // The dialog shows the name in the folder it opens in.
    const std::wstring offered = seen.offered.substr(seen.offered.find_last_of(L'\\') + 1);
    EXPECT_EQ(0, lstrcmpiW(offered.c_str(), L"first.bmp")) << "offered " << offered.size() << " characters";
    EXPECT_FALSE(FileExists(path));
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder_ + "*.*").c_str(), &data);
    int entries = 0;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (lstrcmpA(data.cFileName, ".") && lstrcmpA(data.cFileName, "..")) ++entries;
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    EXPECT_EQ(entries, 0);
    EXPECT_TRUE(boxes.Texts().empty());
}

// The name the ANSI functions would have used instead (best fit in the system's code page).
std::string BestFit(const std::wstring &name) {
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, &ansi[0], n, nullptr, nullptr);
    return ansi;
}

std::set<std::wstring> FolderEntries(const std::string &folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((Wide(folder) + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (lstrcmpW(data.cFileName, L".") && lstrcmpW(data.cFileName, L"..")) names.insert(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

TEST_F(PictureSaving, NameOutsideTheCodePageIsWrittenUnderExactlyThatName) {
    MsgBoxWatcher reports;
    struct Case {
        const wchar_t *typed, *written;
    };
    const Case cases[] = {
        {L"picture-\u03b1\u03b2.bmp", L"picture-\u03b1\u03b2.bmp"},  // Greek
        {L"\u6f22\u5b57", L"\u6f22\u5b57.bmp"},                      // CJK, the extension added
    };
    // An unrelated file under the name the Greek one would have been squeezed into stays as it is.
    const std::string decoy = BestFit(cases[0].written);
    const bool decoyPossible = decoy.find('?') == std::string::npos && Wide(decoy) != cases[0].written;
    if (decoyPossible) {
        ASSERT_TRUE(harness::WriteTextFile(folder_ + decoy, "unrelated"));
    } else {
        std::printf("the code page %u holds the Greek name: no decoy file\n", GetACP());
    }
    std::set<std::wstring> expected;
    if (decoyPossible) expected.insert(Wide(decoy));
    for (const Case &c : cases) {
        SaveAs(Wide(folder_) + c.typed);
        const BitmapFile file = ReadBitmap(Wide(folder_) + c.written);
        EXPECT_TRUE(file.valid) << "case " << (&c - cases);
        EXPECT_EQ(file.width, Client().cx);
        expected.insert(c.written);
    }
    EXPECT_EQ(FolderEntries(folder_), expected) << "no file under another name";
    if (decoyPossible) {
        const std::vector<unsigned char> kept = FileBytes(Wide(folder_ + decoy));
        EXPECT_TRUE(std::string(kept.begin(), kept.end()) == "unrelated")
            << "the unrelated file now holds " << kept.size() << " bytes";
    }
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts()[0];
}

TEST_F(PictureSaving, FileThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    // The report names the file exactly, in any language.
    for (const std::wstring &name : {std::wstring(L"picture.bmp"), std::wstring(L"\u5716\u7247.bmp")}) {
        const std::wstring missing = Wide(folder_ + "no such folder\\") + name;
        MsgBoxWatcher reports;
        SaveAs(missing);
        ASSERT_TRUE(reports.WaitForCount(1, 5000));
        const std::wstring text = reports.WideTexts()[0];
        EXPECT_EQ(text.rfind(L"Cannot create file \"" + missing + L"\".", 0), 0u) << reports.Texts()[0];
        EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
    }

    // The view goes on drawing and the next save works.
    EXPECT_TRUE(form_->DeviceSession().DeviceReady());
    const std::string next = folder_ + "after.bmp";
    SaveAs(next);
    EXPECT_TRUE(ReadBitmap(next).valid);
}

// Free bytes of the disk holding folder; 0 when that cannot be read.
ULONGLONG FreeBytes(const std::string &folder, ULONGLONG *total = nullptr) {
    ULARGE_INTEGER free{}, all{};
    if (!GetDiskFreeSpaceExA(folder.c_str(), &free, &all, nullptr)) return 0;
    if (total) *total = all.QuadPart;
    return free.QuadPart;
}

TEST_F(PictureSaving, FullDiskIsReportedWithTheFileNameAndLeavesNothingWritten) {
    const std::string disk = harness::TestProgramFolder() + "small_disk\\";
    ULONGLONG total = 0;
    FreeBytes(disk, &total);
    if (total == 0 || total > (1u << 20))
        GTEST_SKIP() << "no small disk at " << disk << " (picture_saving_small_disk_mount makes it; mounting needs root)";
    // One page left: the bitmap's headers go in and its pixels fail part way. None left: the PNG's first
    // write fails.
    struct Case {
        const char *name;
        int filter;
        ULONGLONG leftFree;
    };
    const Case cases[] = {{"full.bmp", 0, 4096}, {"full.png", kPngEntry, 0}};
    const std::string filler = disk + "filler";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(filler.c_str());
        const ULONGLONG free = FreeBytes(disk);
        ASSERT_GE(free, c.leftFree);
        ASSERT_TRUE(harness::WriteTextFile(filler, std::string(static_cast<size_t>(free - c.leftFree), 'x')));
        ASSERT_EQ(FreeBytes(disk), c.leftFree) << "the disk filled";
        MsgBoxWatcher reports;
        const std::wstring path = Wide(disk + c.name);
        SaveAs(path, c.filter);
        ASSERT_TRUE(reports.WaitForCount(1, 5000));
        const std::wstring text = reports.WideTexts()[0], named = L"Cannot write file \"" + path + L"\". ";
        EXPECT_EQ(text.rfind(named, 0), 0u) << reports.Texts()[0];
        EXPECT_GT(text.size(), named.size()) << "with the system's reason";
        EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "the part written is removed";
        EXPECT_EQ(FreeBytes(disk), c.leftFree);
    }
    DeleteFileA(filler.c_str());

    // The view goes on drawing, and on a disk with room the next save works.
    EXPECT_TRUE(form_->DeviceSession().DeviceReady());
    SaveAs(folder_ + "room.bmp");
    EXPECT_TRUE(ReadBitmap(folder_ + "room.bmp").valid);
}

TEST_F(PictureSaving, WithoutAPrimarySurfaceTheFailureIsReportedAndABlankPictureSaved) {
    ShowWindow(form_->Handle(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([this] {
        return form_->DeviceSession().PrimarySurface() == nullptr && !form_->DeviceSession().DeviceReady();
    }));
    MsgBoxWatcher boxes;
    const std::string path = folder_ + "minimised.bmp";
    SaveAs(path);
    ASSERT_TRUE(boxes.WaitForCount(1, 5000));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Failed to get dc"});
    const BitmapFile file = ReadBitmap(path);
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(file.width, Client().cx);
    EXPECT_EQ(file.height, Client().cy);
    int notWhite = 0;
    for (int y = 0; y < file.height; ++y)
        for (int x = 0; x < file.width; ++x)
            if (!harness::ColourNear(file.At(x, y), Colour{255, 255, 255}, 8)) ++notWhite;
    EXPECT_EQ(notWhite, 0);
    ShowWindow(form_->Handle(), SW_RESTORE);
    EXPECT_TRUE(PumpUntil([this] { return form_->DeviceSession().DeviceReady(); })) << "the view comes back";
}

}  // namespace
