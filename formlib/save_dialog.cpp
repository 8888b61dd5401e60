// The system's save dialog.
#include "formlib/formlib.h"

#include <commdlg.h>

namespace formlib {

bool TSaveDialog::Execute() {
    // "Text|*.a|Text|*.*" becomes "Text\0*.a\0Text\0*.*\0\0".
    std::string filter = Filter;
    for (char &c : filter)
        if (c == '|') c = '\0';
    filter.append(2, '\0');
    char file[MAX_PATH] = {};
    lstrcpynA(file, FileName.c_str(), MAX_PATH);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;  // no overwrite prompt
    if (!GetSaveFileNameA(&ofn)) return false;
    FileName = file;
    return true;
}

}  // namespace formlib
