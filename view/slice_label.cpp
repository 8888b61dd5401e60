/*
 * Writes the slice's caption onto the back surface with GDI, composing the text before it takes
 * the DC so that the surface is held only for the drawing itself.
 */
#include "view/slice_label.h"

#include <string>

#include "dialogs/slice.h"

void DrawSliceLabel(IDirectDrawSurface7 *back, const RECT &clientRect, const TExtendedCubrix &scene) {
    if (!scene.SliceOn() || back == nullptr) return;
    const std::string text = SliceCaption(scene);
    HDC dc = nullptr;
    if (FAILED(back->GetDC(&dc)) || dc == nullptr) return;
    // White on black, so it reads over bars of any colour.
    HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, clientRect.left + 8, clientRect.top + 6, text.c_str(), static_cast<int>(text.size()));
    // The DC's own font goes back in before the DC is released.
    SelectObject(dc, font);
    back->ReleaseDC(dc);
}
