// The system's save dialog.
#include "formlib/formlib.h"
#include "formlib/internal.h"

#include <commdlg.h>

#include <vector>

namespace formlib {

namespace {

// The extension each filter entry adds to a name typed without one: that of its one pattern "*.ext", or
// the dialog's default extension for an entry such as "*.*".
struct DialogExtensions {
    std::vector<std::wstring> byEntry;  // from entry 1
    std::wstring fallback;
    const wchar_t *For(DWORD entry) const {
        if (entry >= 1 && entry <= byEntry.size() && !byEntry[entry - 1].empty()) return byEntry[entry - 1].c_str();
        return fallback.empty() ? nullptr : fallback.c_str();
    }
};

DialogExtensions ExtensionsOf(const std::wstring &filter, const std::wstring &defaultExt) {
    DialogExtensions result;
    result.fallback = defaultExt;
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t bar = filter.find(L'|'); ; bar = filter.find(L'|', start)) {
        parts.push_back(filter.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    for (size_t i = 1; i < parts.size(); i += 2) {
        const std::wstring &pattern = parts[i];
        const bool single = pattern.size() > 2 && pattern.compare(0, 2, L"*.") == 0 &&
                            pattern.find_first_of(L"*?;", 2) == std::wstring::npos;
        result.byEntry.push_back(single ? pattern.substr(2) : std::wstring());
    }
    return result;
}

// Whether the name's last part has an extension of its own.
bool HasExtension(const wchar_t *name) {
    const wchar_t *base = name;
    for (const wchar_t *p = name; *p; ++p)
        if (*p == L'\\' || *p == L'/') base = p + 1;
    const wchar_t *dot = wcsrchr(base, L'.');
    return dot != nullptr && dot[1] != L'\0';
}

}  // namespace

bool TSaveDialog::Execute() {
    // Wide, so the name comes back exactly as the user typed it, in any language.
    // "Text|*.a|Text|*.*" becomes "Text\0*.a\0Text\0*.*\0\0".
    const std::wstring given = internal::WideFromAnsi(Filter);
    std::wstring filter = given;
    for (wchar_t &c : filter)
        if (c == L'|') c = L'\0';
    filter.append(2, L'\0');
    const std::wstring defaultExt = internal::WideFromAnsi(DefaultExt);
    const DialogExtensions extensions = ExtensionsOf(given, defaultExt);
    wchar_t file[MAX_PATH] = {};
    lstrcpynW(file, FileName.c_str(), MAX_PATH);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = FilterIndex > 0 ? static_cast<DWORD>(FilterIndex) : 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    // No default extension is given to the dialog: Wine 8's adds it whatever type is chosen. A name typed
    // without one gets the chosen type's here, or the default one for a type such as "*.*", as on Windows.
    ofn.lpstrDefExt = nullptr;
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;  // no overwrite prompt
    if (!GetSaveFileNameW(&ofn)) return false;
    FileName = file;
    const wchar_t *extension = extensions.For(ofn.nFilterIndex);
    if (!HasExtension(file) && extension) FileName += std::wstring(L".") + extension;
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

}  // namespace formlib
