// A device-independent bitmap with a memory canvas, written as a Windows bitmap file.
#include "formlib/formlib.h"

namespace formlib {

class TBitmap::BitmapCanvas : public TCanvas {
public:
    BitmapCanvas() : dc_(CreateCompatibleDC(nullptr)) {}
    ~BitmapCanvas() override { DeleteDC(dc_); }
    HDC Handle() override { return dc_; }

private:
    HDC dc_;
};

namespace {
int DisplayBits() {
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits == 16 || bits == 32 ? bits : 24;  // palette depths get true colour
}

BITMAPINFOHEADER InfoHeader(int width, int height, int bits) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;  // bottom-up, as files store them
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    h.biCompression = BI_RGB;
    return h;
}

DWORD RowBytes(int width, int bits) { return static_cast<DWORD>(((width * bits + 31) / 32) * 4); }

std::wstring SystemErrorText(DWORD code) {
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring result = text ? text : L"Error " + std::to_wstring(code);
    LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}
}  // namespace

TBitmap::TBitmap() : canvas_(new BitmapCanvas), bits_(DisplayBits()) {}

TBitmap::~TBitmap() {
    if (bitmap_) {
        SelectObject(canvas_->Handle(), old_);
        DeleteObject(bitmap_);
    }
}

void TBitmap::SetWidth(int w) {
    width_ = w > 0 ? w : 0;
    Recreate();
}

void TBitmap::SetHeight(int h) {
    height_ = h > 0 ? h : 0;
    Recreate();
}

TCanvas *TBitmap::Canvas() { return canvas_.get(); }

void TBitmap::Recreate() {
    HDC dc = canvas_->Handle();
    HBITMAP fresh = nullptr;
    void *bits = nullptr;
    if (width_ > 0 && height_ > 0) {
        BITMAPINFO info{};
        info.bmiHeader = InfoHeader(width_, height_, bits_);
        fresh = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!fresh) throw Exception("Out of system resources");
    }
    // A new size starts white, keeping what the old picture held at the top left.
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = fresh ? SelectObject(source, fresh) : nullptr;
    if (fresh) {
        RECT all{0, 0, width_, height_};
        FillRect(source, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (bitmap_) BitBlt(source, 0, 0, width_, height_, dc, 0, 0, SRCCOPY);
        SelectObject(source, previous);
    }
    DeleteDC(source);
    if (bitmap_) {
        SelectObject(dc, old_);
        DeleteObject(bitmap_);
    }
    bitmap_ = fresh;
    pixels_ = bits;
    old_ = fresh ? static_cast<HBITMAP>(SelectObject(dc, fresh)) : nullptr;
}

void TBitmap::SaveToFile(const std::wstring &fileName) {
    // Wide: an ANSI name would be squeezed into the code page, and could name another, unrelated file.
    HANDLE file = CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw EFCreateError(L"Cannot create file \"" + fileName + L"\". " + SystemErrorText(error));
    }
    GdiFlush();  // the pixels must hold everything drawn so far
    BITMAPINFOHEADER info = InfoHeader(width_, height_, bits_);
    DWORD pixelBytes = RowBytes(width_, bits_) * static_cast<DWORD>(height_);
    info.biSizeImage = pixelBytes;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + pixelBytes;
    DWORD written = 0;
    bool ok = WriteFile(file, &header, sizeof header, &written, nullptr) && written == sizeof header &&
              WriteFile(file, &info, sizeof info, &written, nullptr) && written == sizeof info;
    if (ok && pixelBytes) ok = WriteFile(file, pixels_, pixelBytes, &written, nullptr) && written == pixelBytes;
    CloseHandle(file);
    if (!ok) throw Exception("Stream write error");
}

}  // namespace formlib
