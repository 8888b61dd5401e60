#include "runtime/folders.h"

#include <windows.h>

#include "formlib/formlib.h"
#include "runtime/message.h"

// In table order: at unload they are released in the reverse order.
std::string RegistryKey = kProductKey;
std::string WorkingDirectory;
std::string CursorsFolder;
std::string PaintersFolder;

namespace {

// The longest name the library puts after the working directory; the plug-ins' own names come on top.
constexpr size_t kLongestFileName = sizeof("Cursors\\rotate.cur") - 1;
// Beyond this a path reaches neither the library loader nor the file functions everywhere.
constexpr size_t kLongestPath = MAX_PATH - 1;

std::wstring WideFromUtf8(const std::string &text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], n);
    return wide;
}

std::string Utf8FromWide(const std::wstring &text) {
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, &utf8[0], n, nullptr, nullptr);
    return utf8;
}

// For the message box only: a character the code page lacks shows as '?'.
std::string AnsiFromWide(const std::wstring &text) {
    if (text.empty()) return std::string();
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, "?", nullptr);
    std::string ansi(n > 0 ? n : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), size, &ansi[0], n, "?", nullptr);
    return ansi;
}

std::wstring FullPathOf(const std::wstring &path) {
    if (path.empty()) return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
        if (n == 0) return std::wstring();
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);  // n counts the terminator when the buffer was too small
    }
}

// The first %NAME% of value whose variable is not set, else empty: it would stay in the folder as it is.
std::wstring UnsetVariable(const std::wstring &value) {
    size_t open = value.find(L'%');
    while (open != std::wstring::npos) {
        const size_t close = value.find(L'%', open + 1);
        if (close == std::wstring::npos) break;
        const std::wstring name = value.substr(open + 1, close - open - 1);
        if (!name.empty() && GetEnvironmentVariableW(name.c_str(), nullptr, 0) == 0) return name;
        open = value.find(L'%', close + 1);
    }
    return L"";
}

std::wstring Expanded(const std::wstring &value) {
    const DWORD n = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    if (n == 0) return value;
    std::wstring expanded(n, L'\0');
    const DWORD got = ExpandEnvironmentStringsW(value.c_str(), &expanded[0], n);
    if (got == 0 || got > n) return value;
    expanded.resize(got - 1);
    return expanded;
}

bool StartsWith(const std::wstring &text, const wchar_t *prefix) { return text.compare(0, wcslen(prefix), prefix) == 0; }

// \\?\C:\... and \\.\C:\... become C:\..., \\?\UNC\server\share\... becomes \\server\share\...: the loader
// and the cursor loading take the plain forms everywhere, and only they have their separators and dots
// resolved. Other prefixed forms (volume names) stay as they are.
std::wstring WithoutPrefix(const std::wstring &path) {
    const bool device = StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\");
    if (!device) return path;
    const std::wstring rest = path.substr(4);
    if (rest.size() >= 2 && rest[1] == L':') return rest;
    if (StartsWith(path, L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    return path;
}

// The working directory as one full path ending with a backslash; empty for no value. A reason why the
// library's files cannot be reached in it goes to problem.
std::wstring ResolveFolder(std::wstring value, bool expandable, std::wstring &problem) {
    if (expandable) {
        const std::wstring unset = UnsetVariable(value);
        if (!unset.empty())
            problem = CUBRIX_WIDE(CUBRIX_WORKING_DIRECTORY_VALUE) L" names the environment variable %" + unset +
                      L"%, which is not set";
        value = Expanded(value);
    }
    if (value.empty()) return value;
    // Users write the folder with or without its closing separator; the folders must lie inside it.
    if (value.back() != L'\\' && value.back() != L'/') value += L'\\';
    const std::wstring plain = WithoutPrefix(value);
    std::wstring full = FullPathOf(plain);
    if (full.empty()) {
        if (problem.empty()) problem = CUBRIX_WIDE(CUBRIX_WORKING_DIRECTORY_VALUE) L" is not a folder path";
        return plain;
    }
    if (full.back() != L'\\') full += L'\\';
    if (full.size() + kLongestFileName > kLongestPath) {
        // The short form names the same folder in fewer characters, where the volume keeps short names.
        std::wstring shorter(full.size() + 1, L'\0');
        const DWORD n = GetShortPathNameW(full.c_str(), &shorter[0], static_cast<DWORD>(shorter.size()));
        if (n > 0 && n < shorter.size() && n + kLongestFileName <= kLongestPath) {
            shorter.resize(n);
            if (shorter.back() != L'\\') shorter += L'\\';
            return shorter;
        }
        if (problem.empty())
            problem = CUBRIX_WIDE(CUBRIX_WORKING_DIRECTORY_VALUE)
                L" is too long: its files would have paths of more than " + std::to_wstring(kLongestPath) +
                L" characters";
    }
    return full;
}

}  // namespace

std::wstring FullPath(const std::string &path) { return FullPathOf(WideFromUtf8(path)); }

void ReadFolders() {
    try {
        std::wstring value;
        bool expandable = false;
        {
            // A value of another type than a string is taken as no value at all: nothing of ours writes one.
            formlib::TRegistry registry;
            if (registry.OpenKeyReadOnly(RegistryKey + "\\" CUBRIX_FOLDERS_SUBKEY))
                registry.ReadText(CUBRIX_WORKING_DIRECTORY_VALUE, value, expandable);
            else
                ShowCubrixMessage(kFoldersMessage);
        }
        std::wstring problem;
        const std::wstring folder = ResolveFolder(value, expandable, problem);
        if (!problem.empty()) ShowCubrixMessage((std::string(kFoldersMessage) + "\n" + AnsiFromWide(problem)).c_str());
        WorkingDirectory = Utf8FromWide(folder);
        CursorsFolder = WorkingDirectory + "Cursors\\";
        PaintersFolder = WorkingDirectory + "Painters\\";
    } catch (...) {
        // Out of memory while forming the texts: keep whatever is set; the attach goes on.
    }
}

uint32_t ReadProductNumber(const char *value) {
    DWORD number = 0;
    formlib::TRegistry registry;
    if (registry.OpenKeyReadOnly(RegistryKey)) registry.ReadDword(value, number);
    return number;
}

bool ReadProductSwitch(const char *value) { return ReadProductNumber(value) != 0; }
