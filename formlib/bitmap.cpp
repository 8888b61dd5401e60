// A device-independent bitmap with a memory canvas, written as a Windows bitmap or a PNG file.
#include "formlib/formlib.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <vector>

namespace formlib {

// Wraps a memory device context whose drawing lands in whichever bitmap TBitmap has selected into
// it.
class TBitmap::BitmapCanvas : public TCanvas {
public:
    BitmapCanvas() : dc_(CreateCompatibleDC(nullptr)) {}
    ~BitmapCanvas() override { DeleteDC(dc_); }
    HDC Handle() override { return dc_; }

private:
    HDC dc_;
};

namespace {
// The depth is bits per pixel times planes, so an 8-bit palette display yields 24. Uncompressed
// bitmaps of 16, 24 or 32 bits need no colour table, so in a saved file the pixels can follow the
// headers directly.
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

// Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which makes 4 words or
// 16 bytes, one of them padding.
DWORD RowBytes(int width, int bits) { return static_cast<DWORD>(((width * bits + 31) / 32) * 4); }

std::wstring SystemErrorText(DWORD code) {
    wchar_t *text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through this argument, hence the cast and the LocalFree. On failure the pointer stays null
    // and the number is reported instead.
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
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // original one goes back first. The canvas outlives this body and deletes the context
        // afterwards.
        SelectObject(canvas_->Handle(), old_);
        DeleteObject(bitmap_);
    }
}

// Negative widths count as 0. Pixels exist only while both sizes are above 0, so on a new bitmap
// the first setter creates none and the second does.
void TBitmap::SetWidth(int w) {
    width_ = w > 0 ? w : 0;
    Recreate();
}

void TBitmap::SetHeight(int h) {
    height_ = h > 0 ? h : 0;
    Recreate();
}

TCanvas *TBitmap::Canvas() { return canvas_.get(); }

void TBitmap::MakeOpaque() {
    if (bits_ != 32 || !pixels_) return;
    // The drawing queued for the bitmap is done before its bytes are read.
    GdiFlush();
    auto *pixel = static_cast<uint32_t *>(pixels_);
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    for (size_t i = 0; i < count; ++i) pixel[i] |= 0xFF000000u;
}

// Builds the new bitmap completely before letting go of the old one, because the old picture is
// copied from it.
void TBitmap::Recreate() {
    HDC dc = canvas_->Handle();
    HBITMAP fresh = nullptr;
    void *bits = nullptr;
    if (width_ > 0 && height_ > 0) {
        BITMAPINFO info{};
        info.bmiHeader = InfoHeader(width_, height_, bits_);
        // The address stored in bits points into memory owned by the bitmap and is valid only
        // until the bitmap is deleted.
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
        // A bitmap can be selected into only one device context at a time, so it must leave this
        // one before the canvas takes it below.
        SelectObject(source, previous);
    }
    DeleteDC(source);
    if (bitmap_) {
        SelectObject(dc, old_);
        DeleteObject(bitmap_);
    }
    bitmap_ = fresh;
    pixels_ = bits;
    // The canvas got its original bitmap back above, so old_ receives that one again, never an
    // earlier picture.
    old_ = fresh ? static_cast<HBITMAP>(SelectObject(dc, fresh)) : nullptr;
}

namespace {
// An existing file is emptied at once, so a save that fails later does not bring its old contents
// back. The caller closes the handle.
HANDLE CreateForWriting(const std::wstring &fileName) {
    // Wide: an ANSI name would be squeezed into the code page, and could name another, unrelated file.
    HANDLE file = CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Read first, since building the message could overwrite the thread's last error.
        const DWORD error = GetLastError();
        throw EFCreateError(L"Cannot create file \"" + fileName + L"\". " + SystemErrorText(error));
    }
    return file;
}

// False with the system's error code set when not every byte was written (a full disk, say).
bool WriteAll(HANDLE file, const void *data, DWORD size) {
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, nullptr)) return false;
    if (written == size) return true;
    SetLastError(ERROR_DISK_FULL);
    return false;
}

// Closes the file; after a failure (a reason given) removes what was written of it, and throws with its name.
void FinishWriting(HANDLE file, const std::wstring &fileName, const std::wstring &failure) {
    // A device opened by name (a user may type one) is not a file to remove.
    const bool ordinary = GetFileType(file) == FILE_TYPE_DISK;
    CloseHandle(file);
    if (failure.empty()) return;
    if (ordinary) DeleteFileW(fileName.c_str());
    throw EWriteError(L"Cannot write file \"" + fileName + L"\". " + failure);
}

template <class T>
void ReleaseAndClear(T *&p) {
    if (p) p->Release();
    p = nullptr;
}

// The rows top first as 24-bit BGR, each padded to whole 32-bit words; empty when they cannot be had.
std::vector<BYTE> TopDownBgr(HDC source, int width, int height, UINT stride) {
    std::vector<BYTE> rows;
    BITMAPINFO info{};
    // The negative height makes the rows run top first, the order WritePixels takes. Copying into
    // this bitmap also converts the canvas's depth to 24 bits.
    info.bmiHeader = InfoHeader(width, -height, 24);
    void *bits = nullptr;
    HBITMAP copy = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy) return rows;
    HDC dc = CreateCompatibleDC(source);
    HGDIOBJ previous = SelectObject(dc, copy);
    const bool copied = BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
    // GDI may batch its drawing; the pixels are read directly from memory next, so pending work
    // must be finished.
    GdiFlush();
    if (copied) rows.assign(static_cast<BYTE *>(bits), static_cast<BYTE *>(bits) + stride * static_cast<UINT>(height));
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(copy);
    return rows;
}

// The picture encoded as PNG into memory by the system's image encoder; empty when the encoder fails.
std::vector<BYTE> EncodePng(const std::vector<BYTE> &rows, int width, int height, UINT stride) {
    std::vector<BYTE> out;
    // COM may already be up on this thread in any mode: only a start made here is undone here.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory *factory = nullptr;
    IStream *stream = nullptr;
    IWICBitmapEncoder *encoder = nullptr;
    IWICBitmapFrameEncode *frame = nullptr;
    // From here each step runs only if all earlier ones succeeded, and every path reaches the
    // releases below, where interfaces that were not obtained are still null.
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void **>(&factory));
    // TRUE lets the stream free its memory on its last release, so the bytes must be copied out
    // before that.
    if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height));
    // SetPixelFormat may replace this with the nearest format the encoder supports, so it is a
    // variable and is compared afterwards.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // An encoder that would store another format would need the rows converted: refused instead.
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) hr = E_FAIL;
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(static_cast<UINT>(height), stride, static_cast<UINT>(rows.size()),
                                const_cast<BYTE *>(rows.data()));
    // The frame has to be committed before its encoder; only then is the PNG complete in the
    // stream.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream, &memory);
    STATSTG stat{};
    // The memory block can be larger than what was written to it, so the length comes from the
    // stream.
    if (SUCCEEDED(hr)) hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (SUCCEEDED(hr)) {
        const BYTE *data = static_cast<const BYTE *>(GlobalLock(memory));
        if (data) out.assign(data, data + stat.cbSize.QuadPart);
        GlobalUnlock(memory);
    }
    ReleaseAndClear(frame);
    ReleaseAndClear(encoder);
    ReleaseAndClear(stream);
    ReleaseAndClear(factory);
    // S_FALSE, meaning COM was already up in this mode, also counts as success and needs its
    // matching call. The interfaces are released before it.
    if (SUCCEEDED(com)) CoUninitialize();
    return out;
}
}  // namespace

void TBitmap::SaveToPngFile(const std::wstring &fileName) {
    HANDLE file = CreateForWriting(fileName);
    std::wstring failure = L"The picture could not be encoded.";
    if (width_ > 0 && height_ > 0) {
        const UINT stride = RowBytes(width_, 24);
        const std::vector<BYTE> rows = TopDownBgr(canvas_->Handle(), width_, height_, stride);
        const std::vector<BYTE> png = rows.empty() ? rows : EncodePng(rows, width_, height_, stride);
        if (!png.empty()) {
            const bool written = WriteAll(file, png.data(), static_cast<DWORD>(png.size()));
            failure = written ? L"" : SystemErrorText(GetLastError());
        }
    }
    FinishWriting(file, fileName, failure);
}

void TBitmap::SaveToFile(const std::wstring &fileName) {
    HANDLE file = CreateForWriting(fileName);
    GdiFlush();  // the pixels must hold everything drawn so far
    BITMAPINFOHEADER info = InfoHeader(width_, height_, bits_);
    DWORD pixelBytes = RowBytes(width_, bits_) * static_cast<DWORD>(height_);
    info.biSizeImage = pixelBytes;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + pixelBytes;
    bool ok = WriteAll(file, &header, sizeof header) && WriteAll(file, &info, sizeof info);
    if (ok && pixelBytes) ok = WriteAll(file, pixels_, pixelBytes);
    FinishWriting(file, fileName, ok ? L"" : SystemErrorText(GetLastError()));
}

}  // namespace formlib
