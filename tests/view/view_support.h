// Shared by the view tests: the runnable folder next to the test programs, and binding its d3dx.dll.
#pragma once
#include "harness/test_folder.h"
#include <windows.h>

#include <string>


// Points WorkingDirectory at ..\runnable and binds D3DX from there; false when the library is not there
// (binding would then show a message box and wait).
bool BindRunnableD3DX();

// What the library's attach sets up, for a test that makes main forms itself: DirectDraw and D3DX bound, the
// runnable folder's cursors, and a registry that holds the built-in painter alone (the painters folder does
// not exist); the test registers painters of its own after it.
void StartSystemWithoutPlugins();
