// Picture saving: the view's client area, as the screen shows it, into a Windows bitmap or a PNG file.
#include <wchar.h>

#include <string>

#include "forms/form_descs.h"
#include "runtime/message.h"
#include "view/main_form.h"

namespace {

const char kNoDc[] = "Failed to get dc";

// Copies the screen's picture at origin into canvas; false when there is nothing to copy from.
bool CopyFromScreen(IDirectDrawSurface7 *primary, formlib::TCanvas *canvas, POINT origin, int width, int height) {
    // Without a primary surface (minimised, or a set-up that failed early) there is no picture to read.
    HDC dc = nullptr;
    if (!primary || primary->GetDC(&dc) < 0) return false;
    const BOOL copied = BitBlt(canvas->Handle(), 0, 0, width, height, dc, origin.x, origin.y, SRCCOPY);
    // Released before any report, so frames are not kept off the locked surface meanwhile.
    primary->ReleaseDC(dc);
    return copied != FALSE;
}

// Under Wine no compositor keeps a window's picture where a closed dialog lay over it: that part of the screen
// holds no picture until a frame is copied there again, and the copy would read the hole. The last frame,
// still whole on the back surface, is copied to the screen once more first; nothing is drawn.
void ShowLastFrameAgain(HWND window, IDirectDrawSurface7 *primary, IDirectDrawSurface7 *back, int width, int height) {
    if (!primary || !back) return;
    const RECT source = {0, 0, width, height};
    RECT screen = source;
    ClientToScreen(window, reinterpret_cast<POINT *>(&screen.left));
    ClientToScreen(window, reinterpret_cast<POINT *>(&screen.right));
    primary->Blt(&screen, back, const_cast<RECT *>(&source), DDBLT_WAIT, nullptr);
}

// A name typed with the extension of one of the types is written in that type, whatever type the list shows:
// "view.png" is a PNG file even with "Bitmap" chosen.
bool WritesPng(const std::wstring &name, int filterIndex) {
    const size_t dot = name.find_last_of(L'.'), folder = name.find_last_of(L"\\/");
    if (dot != std::wstring::npos && (folder == std::wstring::npos || dot > folder)) {
        if (_wcsicmp(name.c_str() + dot, L".png") == 0) return true;
        if (_wcsicmp(name.c_str() + dot, L".bmp") == 0) return false;
    }
    return filterIndex == kPngFilterIndex;
}

}  // namespace

void TMainForm::MenuSavescreenshotClick(formlib::TComponent *Sender) {
    if (!ScreenShotSaveDialog || !ScreenShotSaveDialog->Execute()) return;
    // Released on every way out, a failed write included.
    formlib::TBitmap bitmap;
    const int width = ClientWidth(), height = ClientHeight();
    if (D3D.DeviceReady == 1 && !Render.FrameInProgress)
        ShowLastFrameAgain(Handle(), D3D.PrimarySurface, D3D.BackSurface, width, height);
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    if (!CopyFromScreen(D3D.PrimarySurface, bitmap.Canvas(), ClientOrigin(), width, height)) ShowCubrixMessage(kNoDc);
    // A failure to write raises; the menu command's error report shows it. The type chosen stays with the
    // dialog, which offers it again at the next save.
    if (WritesPng(ScreenShotSaveDialog->FileName, ScreenShotSaveDialog->FilterIndex))
        bitmap.SaveToPngFile(ScreenShotSaveDialog->FileName);
    else
        bitmap.SaveToFile(ScreenShotSaveDialog->FileName);
}
