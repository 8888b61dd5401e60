// The system's save dialog.
#include "formlib/formlib.h"
#include "formlib/internal.h"

#include <commdlg.h>

namespace formlib {

bool TSaveDialog::Execute() {
    // Wide, so the name comes back exactly as the user typed it, in any language.
    // "Text|*.a|Text|*.*" becomes "Text\0*.a\0Text\0*.*\0\0".
    std::wstring filter = internal::WideFromAnsi(Filter);
    for (wchar_t &c : filter)
        if (c == L'|') c = L'\0';
    filter.append(2, L'\0');
    const std::wstring defaultExt = internal::WideFromAnsi(DefaultExt);
    wchar_t file[MAX_PATH] = {};
    lstrcpynW(file, FileName.c_str(), MAX_PATH);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;  // no overwrite prompt
    if (!GetSaveFileNameW(&ofn)) return false;
    FileName = file;
    return true;
}

}  // namespace formlib
