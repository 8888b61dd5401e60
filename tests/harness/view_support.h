// Shared by the view tests: the runnable folder next to the test programs, and binding its d3dx.dll.
#pragma once
#include "tests/harness/test_folder.h"
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <string>
#include <vector>


// Points WorkingDirectory at ..\runnable and binds D3DX from there; false when the library is not there
// (binding would then show a message box and wait).
bool BindRunnableD3DX();

// What the library's attach sets up, for a test that makes main forms itself: DirectDraw and D3DX bound, the
// runnable folder's cursors, and a registry that holds the built-in painter alone (the painters folder does
// not exist); the test registers painters of its own after it.
void StartSystemWithoutPlugins();

class TView;
// The view turned about its vertical axis by angle (radians), as a drag does: a new rotation on the device.
void Turn(TView &form, float angle);

// The five places of a form, made as the form makes them and released in the form's order when the test ends.
struct Environment {
    IDirectDraw7 *ddraw = nullptr;
    IDirect3D7 *d3d = nullptr;
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *back = nullptr;
    IDirect3DDevice7 *device = nullptr;

    // With depth, as the opaque drawing order makes it.
    HRESULT Create(HWND window, bool depth = false);
    HRESULT Release();
    bool Empty() const { return !ddraw && !d3d && !primary && !back && !device; }
    ~Environment() {
        if (!Empty()) Release();
    }
};

// A surface's rows as bytes, without the pitch's padding; empty when it cannot be locked.
std::vector<unsigned char> ReadBack(IDirectDrawSurface7 *surface);
