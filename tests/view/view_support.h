// Shared by the view tests: the runnable folder next to the test programs, and binding its d3dx.dll.
#pragma once
#include <windows.h>

#include <string>

// The folder of the running test program, with a trailing backslash.
inline std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Points WorkingDirectory at ..\runnable and binds D3DX from there; false when the library is not there
// (binding would then show a message box and wait).
bool BindRunnableD3DX();
