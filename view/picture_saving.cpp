// Picture saving: the view's client area, as the last frame drew it, or a picture drawn off the screen at a
// size asked, into a Windows bitmap or a PNG file.
#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/form_descs.h"
#include "runtime/message.h"
#include "view/render_frame.h"
#include "dialogs/picture_size.h"
#include "view/main_form.h"

namespace {

const char kNoDc[] = "Failed to get dc";

// Copies the last frame from the off-screen surface into canvas; false when there is nothing to copy from.
// The surface holds the whole view whatever lies over the window, where the screen holds only its visible
// part, and under Wine not even that where a closed dialog lay until the next copy to the screen.
bool CopyLastFrame(IDirectDrawSurface7 *back, formlib::TCanvas *canvas, int width, int height) {
    // Without the surface (minimised, or a set-up that failed early) there is no picture to read.
    if (!back) return false;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (FAILED(back->GetSurfaceDesc(&desc))) return false;
    // Made at the client size; a size message not yet served leaves the rest of the bitmap white.
    const int w = std::min(width, static_cast<int>(desc.dwWidth));
    const int h = std::min(height, static_cast<int>(desc.dwHeight));
    HDC dc = nullptr;
    if (back->GetDC(&dc) < 0) return false;
    const BOOL copied = BitBlt(canvas->Handle(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // Released before any report, so frames are not kept off the locked surface meanwhile.
    back->ReleaseDC(dc);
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

// The bitmap under the name the save dialog returned, in the type the name or the type chosen says. A failure
// to write raises; the menu command's error report shows it. The type chosen stays with the dialog, which
// offers it again at the next save.
void WriteChosenFile(formlib::TBitmap &bitmap, const formlib::TSaveDialog &dialog) {
    if (WritesPng(dialog.FileName, dialog.FilterIndex))
        bitmap.SaveToPngFile(dialog.FileName);
    else
        bitmap.SaveToFile(dialog.FileName);
}

}  // namespace

// The menu item keeps its name; it saves the picture as a bitmap or as PNG, as the name or the type chosen says.
void TMainForm::MenuSavescreenshotClick(formlib::TComponent *Sender) {
    if (!ScreenShotSaveDialog || !ScreenShotSaveDialog->Execute()) return;
    // Released on every way out, a failed write included.
    formlib::TBitmap bitmap;
    const int width = ClientWidth(), height = ClientHeight();
    if (device_.DeviceReady() && !Render.FrameInProgress) {
        // A surface whose memory was taken back holds nothing until restored and drawn again.
        IDirectDrawSurface7 *back = device_.BackSurface();
        if (back && back->IsLost() == DDERR_SURFACELOST && SUCCEEDED(back->Restore()))
            Render.Idle.WantNext();
        // The surface may not hold the view as it is now (a new device not drawn yet, a change since the last
        // frame): a frame is drawn first. With nothing changed the efficient mode skips it, and the last frame
        // is still on the surface.
        RenderFrame(this);
    }
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    if (!CopyLastFrame(device_.BackSurface(), bitmap.Canvas(), width, height)) ShowCubrixMessage(kNoDc);
    WriteChosenFile(bitmap, *ScreenShotSaveDialog);
}

void TMainForm::MenuSavePictureAtSizeClick(formlib::TComponent *Sender) {
    if (!PictureSizeDialog || !ScreenShotSaveDialog) return;
    const int viewWidth = ClientWidth(), viewHeight = ClientHeight();
    PictureSizeDialog->Offer(viewWidth, viewHeight);
    if (ShowModalBeside(PictureSizeDialog) != formlib::mrOk) return;
    const int width = PictureSizeDialog->PictureWidth, height = PictureSizeDialog->PictureHeight;
    if (!ScreenShotSaveDialog->Execute()) return;
    // What is drawn over the bars keeps its size relative to them: a picture four times the view's draws it
    // four times as large.
    const int across = viewWidth > 0 ? width / viewWidth : 1, down = viewHeight > 0 ? height / viewHeight : 1;
    const int scale = std::max(1, std::min(across, down));
    formlib::TBitmap bitmap;
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    std::vector<RECT> labels;
    const HRESULT hr = DrawPicture(width, height, scale, bitmap.Canvas()->Handle(), &labels);
    if (FAILED(hr)) {
        // Nothing is written: a file of the view's last frame stretched would not be the picture asked for.
        char text[160];
        std::snprintf(text, sizeof text, "The picture of %d x %d pixels could not be drawn (error 0x%08lX)", width,
                      height, static_cast<unsigned long>(hr));
        ShowCubrixMessage(text);
        return;
    }
    DrawPictureOverlays(bitmap, scale, labels);
    WriteChosenFile(bitmap, *ScreenShotSaveDialog);
}
