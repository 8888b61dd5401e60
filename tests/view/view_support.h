// Shared by the view tests: the runnable folder next to the test programs, and binding its d3dx.dll.
#pragma once
#include "harness/test_folder.h"
#include <windows.h>

#include <string>


// Points WorkingDirectory at ..\runnable and binds D3DX from there; false when the library is not there
// (binding would then show a message box and wait).
bool BindRunnableD3DX();
