// What a saved picture shows over the bars, as the view shows it beside or over them: the colour legend
// while its window shows (the axes box is drawn with the scene, as the frame draws it).
#include <algorithm>

#include "dialogs/colour_legend.h"
#include "view/main_form.h"

void TMainForm::DrawPictureOverlays(formlib::TBitmap &picture, int scale) {
    HDC dc = picture.Canvas()->Handle();
    const int height = picture.Height();
    // At the top left, where the view draws nothing of its own (the axis cross is at the top right), as large
    // against the picture as the window is against the view, but leaving at least half the picture's height to
    // the bars where it can.
    if (ColourLegendWindow && ColourLegendWindow->HandleAllocated() &&
        IsWindowVisible(ColourLegendWindow->Handle())) {
        const int legendHeight = std::max(1, ColourLegendWindow->ClientHeight());
        const int legendScale = std::max(1, std::min(scale, height / 2 / legendHeight));
        ColourLegendWindow->DrawInto(dc, kPictureLegendMargin * legendScale, kPictureLegendMargin * legendScale,
                                     legendScale);
    }
    // Last: what GDI drew is as opaque in the file as the bars are.
    picture.MakeOpaque();
}
