/*
 * Asks for a picture's width and height and accepts only a size within the limits for a side and
 * for the whole. Offer stores the view's size and fills the edits, and the size buttons refill
 * them with a multiple of it, so Offer has to come before the showing. The edits are judged only
 * on OK, where PictureSide reads each and CheckPicturePixels tests the two together.
 */
#include "dialogs/picture_size.h"

#include "forms/form_descs.h"
#include "formlib/number_text.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TPictureSizeDialog *f) {
    using formlib::Publish;
    return {
        Publish("ViewSizeButtonClick", f, &TPictureSizeDialog::ViewSizeButtonClick),
        Publish("TwiceButtonClick", f, &TPictureSizeDialog::TwiceButtonClick),
        Publish("FourTimesButtonClick", f, &TPictureSizeDialog::FourTimesButtonClick),
        Publish("OkButtonClick", f, &TPictureSizeDialog::OkButtonClick),
    };
}

}  // namespace

int PictureSide(const std::string &text, const std::string &field) {
    // An empty text or one of spaces only gives npos here, which leaves digits false: the loop is
    // skipped and the text refused.
    size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
    long long value = 0;
    bool digits = from != std::string::npos;
    // The limit is tested after each digit, so a long text cannot overflow value: "99999" stops at
    // its fourth digit, as 9999 is over 8192. Leading zeros are accepted.
    for (size_t i = from; digits && i <= to; ++i) {
        if (text[i] < '0' || text[i] > '9') digits = false;
        else if ((value = value * 10 + (text[i] - '0')) > kMostPictureSide) digits = false;
    }
    if (!digits || value < 1)
        throw formlib::Exception(field + ": '" + formlib::number_text::ShortPrinted(text) + "' is not a whole number of pixels from 1 to " +
                                 std::to_string(kMostPictureSide));
    return static_cast<int>(value);
}

void CheckPicturePixels(int width, int height) {
    // Widened before multiplying, so the product cannot overflow an int. 8192 x 4096 is just
    // allowed; 8192 x 8192 is refused although each side is valid.
    if (static_cast<long long>(width) * height <= kMostPicturePixels) return;
    throw formlib::Exception("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels is larger than the " + std::to_string(kMostPicturePixels) +
                             " pixels a picture may have");
}

TPictureSizeDialog::TPictureSizeDialog(formlib::TComponent *Owner)
    : formlib::TForm(Owner, PictureSizeDialogDesc, PublishedMethods(this)) {
    WidthEdit = &Get<formlib::TEdit>("WidthEdit");
    HeightEdit = &Get<formlib::TEdit>("HeightEdit");
    WidthLabel = &Get<formlib::TLabel>("WidthLabel");
    HeightLabel = &Get<formlib::TLabel>("HeightLabel");
    OkButton = &Get<formlib::TButton>("OkButton");
    AfterConstruction();
}

void TPictureSizeDialog::Offer(int viewWidth, int viewHeight) {
    viewWidth_ = viewWidth;
    viewHeight_ = viewHeight;
    Fill(1);
}

void TPictureSizeDialog::Fill(int times) {
    // The multiple may exceed the limits: a view 2500 wide gives 10000 at four times, which is
    // refused only on OK.
    WidthEdit->SetText(std::to_string(static_cast<long long>(viewWidth_) * times));
    HeightEdit->SetText(std::to_string(static_cast<long long>(viewHeight_) * times));
    // A size chosen by its button is one Enter from OK, as the edits are.
    if (OkButton->HandleAllocated() && IsWindowVisible(Handle())) SetFocus(OkButton->Handle());
}

void TPictureSizeDialog::ViewSizeButtonClick(formlib::TComponent *Sender) { Fill(1); }
void TPictureSizeDialog::TwiceButtonClick(formlib::TComponent *Sender) { Fill(2); }
void TPictureSizeDialog::FourTimesButtonClick(formlib::TComponent *Sender) { Fill(4); }

void TPictureSizeDialog::OkButtonClick(formlib::TComponent *Sender) {
    const int width = PictureSide(WidthEdit->Text(), WidthLabel->Caption());
    const int height = PictureSide(HeightEdit->Text(), HeightLabel->Caption());
    CheckPicturePixels(width, height);
    // Stored only after both sides and their product have passed, so a refused size leaves the
    // last accepted one in place.
    PictureWidth = width;
    PictureHeight = height;
    ModalResult = formlib::mrOk;
    if (HandleAllocated()) PostMessageA(Handle(), WM_NULL, 0, 0);  // wakes the modal loop
}
