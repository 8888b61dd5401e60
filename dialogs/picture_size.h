// The dialog that asks the size of a picture to save: typed, or the view's size, twice or four times it.
#pragma once
#include <string>

#include "formlib/formlib.h"

// The largest picture: sides up to this many pixels, and at most this many pixels in all (128 MB at 32 bits
// a pixel, which a 32-bit process can still hold beside the view).
constexpr int kMostPictureSide = 8192;
constexpr long long kMostPicturePixels = 8192LL * 4096LL;

// A side typed in the field: a whole number of pixels from 1 to kMostPictureSide, else raises
// formlib::Exception "<field>: '<text>' is not a whole number of pixels from 1 to 8192".
int PictureSide(const std::string &text, const std::string &field);
// Raises formlib::Exception "A picture of <w> x <h> pixels is larger than the 33554432 pixels a picture may
// have" for a size over kMostPicturePixels.
void CheckPicturePixels(int width, int height);

class TPictureSizeDialog : public formlib::TForm {
public:
    explicit TPictureSizeDialog(formlib::TComponent *Owner);

    // Before a showing: the view's client size, which the edits start with and the buttons multiply.
    void Offer(int viewWidth, int viewHeight);
    // After OK: the size accepted.
    int PictureWidth = 0, PictureHeight = 0;

    formlib::TEdit *WidthEdit = nullptr;
    formlib::TEdit *HeightEdit = nullptr;
    formlib::TLabel *WidthLabel = nullptr;
    formlib::TLabel *HeightLabel = nullptr;
    formlib::TButton *OkButton = nullptr;

    void ViewSizeButtonClick(formlib::TComponent *Sender);
    void TwiceButtonClick(formlib::TComponent *Sender);
    void FourTimesButtonClick(formlib::TComponent *Sender);
    // Ends the showing with mrOk for a size that can be drawn; a bad one is refused with its message and the
    // dialog stays open.
    void OkButtonClick(formlib::TComponent *Sender);

private:
    void Fill(int times);
    int viewWidth_ = 0, viewHeight_ = 0;
};
