// Bitmaps written to files: a valid Windows bitmap of the right size, or the file error.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "formlib/formlib.h"

using namespace formlib;

namespace {
std::string TempPath(const std::string &name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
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
    std::string path = TempPath("formlib-bitmap") + ".bmp";
    bitmap.SaveToFile(path);

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(path.c_str());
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
    std::string path = TempPath("formlib-no-such-folder") + "\\picture.bmp";
    try {
        bitmap.SaveToFile(path);
        ADD_FAILURE() << "wrote " << path;
    } catch (const EFCreateError &e) {
        std::string expected = "Cannot create file \"" + path + "\". ";
        EXPECT_EQ(expected, std::string(e.what()).substr(0, expected.size()));
        EXPECT_GT(std::string(e.what()).size(), expected.size());  // followed by the system's reason
    }
}
