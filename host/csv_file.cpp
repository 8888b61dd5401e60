#include "host/csv_file.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// Large pieces: a read of a few megabytes costs the same system call as a small one.
constexpr DWORD kPieceBytes = 4u << 20;

// A name the system takes for a device (CON, NUL, COM1, ...): its full path is \\.\NAME.
bool DeviceName(const std::string &path) {
    char full[MAX_PATH * 2] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return false;
    const std::string name(full, n);
    return name.compare(0, 4, "\\\\.\\") == 0 && name.find('\\', 4) == std::string::npos;
}

struct Handle {
    HANDLE h;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

// Room for the rows the first piece's lines promise, a little over; too little memory for it leaves the
// columns to grow as they are filled.
void ReserveFor(BarTable &table, const char *piece, size_t pieceBytes, unsigned long long fileBytes) {
    const size_t lines = static_cast<size_t>(std::count(piece, piece + pieceBytes, '\n'));
    if (lines == 0 || pieceBytes >= fileBytes) return;
    const unsigned long long rows = fileBytes / (pieceBytes / lines) + fileBytes / (pieceBytes / lines) / 32 + 1024;
    if (rows > table.columns[0].max_size()) return;
    try {
        table.Reserve(static_cast<size_t>(rows));
    } catch (const std::bad_alloc &) {
        for (auto &column : table.columns) column.shrink_to_fit();
    } catch (const std::length_error &) {
    }
}

}  // namespace

CsvFileResult ReadCsvFile(const std::string &path, CsvFile &file, const CsvProgress &progress) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        file.what = "a directory";
        return CsvFileResult::NotRegular;
    }
    // Opened at all, a console would be read from its keyboard.
    if (DeviceName(path)) {
        file.what = "a device";
        return CsvFileResult::NotRegular;
    }
    // Opening does not wait for a pipe's writer (Wine opens a FIFO without blocking); reading would.
    const Handle handle{CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)};
    if (handle.h == INVALID_HANDLE_VALUE) {
        file.error = GetLastError();
        return CsvFileResult::CannotRead;
    }
    const DWORD type = GetFileType(handle.h);
    if (type != FILE_TYPE_DISK) {
        file.what = type == FILE_TYPE_PIPE ? "a pipe" : type == FILE_TYPE_CHAR ? "a device" : "not a disk file";
        return CsvFileResult::NotRegular;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(handle.h, &size)) size.QuadPart = 0;
    const unsigned long long total = static_cast<unsigned long long>(size.QuadPart);

    std::unique_ptr<char[]> piece(new char[kPieceBytes]);
    BarCsvReader reader(file.table, file.problems, &file.warnings);
    std::string utf16;  // UTF-16 is taken whole, then converted
    TextEncoding encoding = TextEncoding::Utf8;
    unsigned long long done = 0;
    for (bool first = true;; first = false) {
        DWORD got = 0;
        if (!ReadFile(handle.h, piece.get(), kPieceBytes, &got, nullptr)) {
            file.error = GetLastError();
            return CsvFileResult::CannotRead;
        }
        if (got == 0) break;
        done += got;
        size_t start = 0;
        if (first) {
            encoding = DetectEncoding(piece.get(), got, start);
            ReserveFor(file.table, piece.get(), got, total);
        }
        if (encoding == TextEncoding::Utf8)
            reader.Feed(piece.get() + start, got - start);
        else
            utf16.append(piece.get(), got);
        if (progress) progress(reader.Lines(), done, std::max(done, total));
    }
    if (encoding != TextEncoding::Utf8) {
        const std::string text = Utf16ToUtf8(utf16, encoding == TextEncoding::Utf16Big);
        std::string().swap(utf16);
        reader.Feed(text.data(), text.size());
    }
    reader.Finish();
    file.lines = reader.Lines();
    return CsvFileResult::Read;
}
