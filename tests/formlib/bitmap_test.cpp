// Bitmaps written to files: a valid Windows bitmap of the right size, or the file error.
#include <gtest/gtest.h>

#include <vector>

#include "formlib/formlib.h"

using namespace formlib;

namespace {
std::wstring TempPath(const std::wstring &name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId());
}

std::vector<char> FileBytes(const std::wstring &path) {
    std::vector<char> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    CloseHandle(file);
    return bytes;
}

template <class T> T At(const std::vector<char> &bytes, size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size()) memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}
}  // namespace

TEST(BitmapTest, SavedFileIsAValidBitmapOfTheRightSize) {
    TBitmap bitmap;
    bitmap.SetWidth(37);
    bitmap.SetHeight(21);
    TCanvas *canvas = bitmap.Canvas();
    canvas->BrushColor = RGB(255, 0, 0);
    canvas->FillRect(RECT{0, 0, 37, 21});
    canvas->BrushColor = RGB(0, 0, 255);
    canvas->FillRect(RECT{0, 0, 37, 1});  // the top row
    // A Greek name: written under exactly that name.
    const std::wstring path = TempPath(L"formlib-bitmap-\u03b5\u03b9\u03ba\u03cc\u03bd\u03b1") + L".bmp";
    bitmap.SaveToFile(path);

    std::vector<char> bytes = FileBytes(path);
    DeleteFileW(path.c_str());
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ('B', bytes[0]);
    EXPECT_EQ('M', bytes[1]);
    EXPECT_EQ(bytes.size(), At<DWORD>(bytes, 2));  // bfSize
    DWORD offBits = At<DWORD>(bytes, 10);
    EXPECT_EQ(37, At<LONG>(bytes, 18));
    EXPECT_EQ(21, At<LONG>(bytes, 22));
    int bits = At<WORD>(bytes, 28);
    EXPECT_EQ(bitmap.BitsPerPixel(), bits);
    size_t row = ((37 * bits + 31) / 32) * 4;
    EXPECT_EQ(offBits + row * 21, bytes.size());
    if (bits >= 24) {
        const size_t step = static_cast<size_t>(bits / 8);
        // Rows are stored bottom-up: the first stored row is red, the last blue (bytes are blue, green, red).
        EXPECT_EQ(static_cast<char>(255), bytes[offBits + 5 * step + 2]);
        EXPECT_EQ(0, bytes[offBits + 5 * step]);
        EXPECT_EQ(static_cast<char>(255), bytes[offBits + 20 * row + 5 * step]);
        EXPECT_EQ(0, bytes[offBits + 20 * row + 5 * step + 2]);
    }
}

TEST(BitmapTest, UnwritableFileRaisesTheCreateError) {
    TBitmap bitmap;
    bitmap.SetWidth(4);
    bitmap.SetHeight(4);
    // The report names the file exactly, whatever its language; what() carries it as the code page can.
    const std::wstring path = TempPath(L"formlib-no-such-folder") + L"\\\u5716\u7247.bmp";
    try {
        bitmap.SaveToFile(path);
        ADD_FAILURE() << "wrote the file";
    } catch (const EFCreateError &e) {
        const std::wstring expected = L"Cannot create file \"" + path + L"\". ";
        EXPECT_EQ(expected, e.Text().substr(0, expected.size()));
        EXPECT_GT(e.Text().size(), expected.size());  // followed by the system's reason
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"", 0), 0u) << e.what();
    }
}
