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
