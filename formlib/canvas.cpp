// Drawing with a brush colour and the default pen.
#include "formlib/formlib.h"

namespace formlib {

RECT TCanvas::ClipRect() {
    RECT r{};
    GetClipBox(Handle(), &r);
    return r;
}

void TCanvas::FillRect(const RECT &r) {
    // The brush is made anew on each call, so a change to BrushColor takes effect with the next
    // fill.
    HBRUSH brush = CreateSolidBrush(BrushColor);
    ::FillRect(Handle(), &r, brush);
    DeleteObject(brush);
    if (OnChange) OnChange();
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(Handle(), x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    HDC dc = Handle();
    // Stock pens belong to the system and are not deleted; putting the old pen back leaves the
    // device context as it was.
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    ::LineTo(dc, x, y);
    SelectObject(dc, old);
    if (OnChange) OnChange();
}

}  // namespace formlib
