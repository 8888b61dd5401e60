// The screen's cursor table, and cursors read from their files.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "formlib/formlib.h"

namespace formlib {

namespace {
std::map<int, HCURSOR> &Table() {
    static std::map<int, HCURSOR> table;
    return table;
}

// A full path in the form the file functions take beyond MAX_PATH.
std::wstring PrefixedPath(const std::wstring &path) {
    if (path.compare(0, 4, L"\\\\?\\") == 0) return path;
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    const bool device = path.size() > 2 && (path[2] == L'.' || path[2] == L'?');
    if (path.compare(0, 2, L"\\\\") == 0 && !device) return L"\\\\?\\UNC\\" + path.substr(2);
    return path;
}

// A cursor file is small: anything larger is not one.
constexpr DWORD kLargestCursorFile = 1 << 20;

bool ReadWholeFile(const std::wstring &path, std::vector<unsigned char> &bytes) {
    HANDLE file = CreateFileW(PrefixedPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kLargestCursorFile;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

uint16_t Word(const unsigned char *at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t Dword(const unsigned char *at) { return Word(at) | static_cast<uint32_t>(Word(at + 2)) << 16; }

// The file's image of the system's cursor size (else its first), as the resource form CreateIconFromResourceEx
// takes: the hot spot, then the image.
bool CursorResource(const std::vector<unsigned char> &file, std::vector<unsigned char> &resource) {
    constexpr size_t kHeader = 6, kEntry = 16;
    if (file.size() < kHeader || Word(&file[0]) != 0 || Word(&file[2]) != 2) return false;
    const size_t count = Word(&file[4]);
    if (count == 0 || file.size() < kHeader + count * kEntry) return false;
    const int wanted = GetSystemMetrics(SM_CXCURSOR);
    size_t chosen = 0;
    for (size_t i = 0; i < count; ++i) {
        const int width = file[kHeader + i * kEntry] == 0 ? 256 : file[kHeader + i * kEntry];
        if (width == wanted) {
            chosen = i;
            break;
        }
    }
    const unsigned char *entry = &file[kHeader + chosen * kEntry];
    const uint32_t length = Dword(entry + 8), offset = Dword(entry + 12);
    if (offset > file.size() || length > file.size() - offset || length == 0) return false;
    resource.resize(4 + length);
    std::memcpy(&resource[0], entry + 4, 4);  // hot spot x, y
    std::memcpy(&resource[4], &file[offset], length);
    return true;
}

}  // namespace

HCURSOR LoadCursorFile(const std::wstring &fullPath) {
    std::vector<unsigned char> file, resource;
    if (!ReadWholeFile(fullPath, file)) return nullptr;
    if (CursorResource(file, resource))
        return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()),
                                                                  FALSE, 0x00030000, 0, 0, LR_DEFAULTSIZE));
    // Another kind of cursor file (an animated one): the system's loading, within MAX_PATH.
    return LoadCursorFromFileW(fullPath.c_str());
}

HCURSOR TScreen::Cursor(int id) const {
    auto it = Table().find(id);
    if (it != Table().end()) return it->second;
    return LoadCursor(nullptr, IDC_ARROW);  // crDefault, crArrow and every empty slot
}

void TScreen::SetCursor(int id, HCURSOR cursor) {
    if (id == crDefault || id == crArrow) return;  // the built-in slots stay the arrow
    if (cursor)
        Table()[id] = cursor;
    else
        Table().erase(id);
}

TScreen &Screen() {
    static TScreen screen;
    return screen;
}

}  // namespace formlib
