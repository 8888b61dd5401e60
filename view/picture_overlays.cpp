// What a saved picture shows over the bars, as the view shows it beside or over them: the colour legend
// while its window shows (the axes box is drawn with the scene, as the frame draws it).
#include "view/picture_overlays.h"

#include <algorithm>

#include "dialogs/colour_legend.h"
#include "view/main_form.h"

POINT PictureLegendPlace(SIZE picture, SIZE legend, int margin, const std::vector<RECT> &taken) {
    const LONG right = picture.cx - margin - legend.cx, bottom = picture.cy - margin - legend.cy;
    const LONG x = std::max<LONG>(margin, right), y = std::max<LONG>(margin, bottom);
    const POINT corners[4] = {{margin, margin}, {margin, y}, {x, y}, {x, margin}};
    POINT best = corners[0];
    size_t fewest = taken.size() + 1;
    for (const POINT &c : corners) {
        const RECT r{c.x, c.y, c.x + legend.cx, c.y + legend.cy};
        size_t covered = 0;
        for (const RECT &t : taken) {
            RECT both;
            if (IntersectRect(&both, &r, &t)) ++covered;
        }
        if (covered < fewest) {
            fewest = covered;
            best = c;
        }
        if (covered == 0) break;
    }
    return best;
}

void TMainForm::DrawPictureOverlays(formlib::TBitmap &picture, int scale, const std::vector<RECT> &labels) {
    HDC dc = picture.Canvas()->Handle();
    const int height = picture.Height();
    // In a corner where the axes box has no label, the top right (the axis cross) last, as large against the picture as the window is against the view, but leaving at least
    // half the picture's height to the bars where it can.
    if (ColourLegendWindow && ColourLegendWindow->HandleAllocated() &&
        IsWindowVisible(ColourLegendWindow->Handle())) {
        const int legendHeight = std::max(1, ColourLegendWindow->ClientHeight());
        const int legendScale = std::max(1, std::min(scale, height / 2 / legendHeight));
        const SIZE size{ColourLegendWindow->ClientWidth() * legendScale, legendHeight * legendScale};
        const POINT at = PictureLegendPlace(SIZE{picture.Width(), height}, size, kPictureLegendMargin * legendScale,
                                            labels);
        ColourLegendWindow->DrawInto(dc, at.x, at.y, legendScale);
    }

    // Last: what GDI drew is as opaque in the file as the bars are.
    picture.MakeOpaque();
}
