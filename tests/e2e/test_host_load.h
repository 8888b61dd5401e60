// What the test hosts share: loading cubrix.dll from the host's own folder, as a careful host does.
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "cubrix.h"

// The export of the cubrix.dll beside this program; null, said on standard error as the host, when either
// cannot be had.
inline zorShowBarFormProc LoadExportBesideProgram(const char *host) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char *slash = std::strrchr(path, '\\');
    if (slash) slash[1] = '\0';
    std::strcat(path, CUBRIX_LIBRARY_NAME);
    HMODULE library = LoadLibraryA(path);
    auto show = library ? reinterpret_cast<zorShowBarFormProc>(
                              reinterpret_cast<void *>(GetProcAddress(library, CUBRIX_EXPORT_NAME)))
                        : nullptr;
    if (!show) std::fprintf(stderr, "%s: cannot load %s\n", host, path);
    return show;
}
