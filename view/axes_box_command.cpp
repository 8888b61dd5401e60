// The axes box's switch on the form: the Settings menu's item and the value read at every showing.
#include "view/main_form.h"

void TMainForm::SetAxesBox(bool shown) {
    Render.Axes.SetShown(shown);
    // The efficient mode would keep showing the last frame: the next one is drawn with or without the box.
    Render.Idle.WantNext();
    if (AxesBox && HandleAllocated())
        CheckMenuItem(GetMenu(Handle()), AxesBox->Command(), MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
}

void TMainForm::AxesBoxClick(formlib::TComponent *Sender) { SetAxesBox(!Render.Axes.Shown()); }
