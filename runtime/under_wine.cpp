/*
 * Probes ntdll for a Wine-only export on the first call and caches the answer.
 */
#include "runtime/under_wine.h"

#include <windows.h>

bool RunningUnderWine() {
    static const bool wine = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}
