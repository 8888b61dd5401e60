// Where a test program runs from: build/tests, beside the runnable folder build/runnable.
#pragma once
#include <windows.h>

#include <string>

namespace harness {

// The folder of the running test program, with a trailing backslash.
inline std::string TestProgramFolder() {
    char path[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    const std::string s(path, n);
    return s.substr(0, s.find_last_of("\\/") + 1);
}

}  // namespace harness
