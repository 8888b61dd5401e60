/*
 * Assigns the X, Y and Z axes, in that order, to three of six screen directions. A click handler
 * passes its code to DirectionClick, which looks it up in kDirections, sketches a line from the
 * image's centre and hides the opposite button; AssignAxis then stores the code for the axis that
 * Step names. Since the clicked button is disabled and its opposite hidden, no two axes can share
 * a line. FormShow must run before the first click, as it sets Step to 1 and undoes what the
 * previous round hid and disabled.
 */
#include "dialogs/coord_system.h"

#include "forms/form_descs.h"

namespace {

using Dialog = TCoordSystemDialog;

formlib::TPublishedMethods PublishedMethods(Dialog *d) {
    using formlib::Publish;
    return {
        Publish("FormShow", d, &Dialog::FormShow),
        Publish("UpDirectionClick", d, &Dialog::UpDirectionClick),
        Publish("DownDirectionClick", d, &Dialog::DownDirectionClick),
        Publish("LeftDirectionClick", d, &Dialog::LeftDirectionClick),
        Publish("RightDirectionClick", d, &Dialog::RightDirectionClick),
        Publish("LDDirectionClick", d, &Dialog::LDDirectionClick),
        Publish("RUDirectionClick", d, &Dialog::RUDirectionClick),
    };
}

// Where a sketch line ends, in halves of the image's width and height: 0 edge, 1 middle, 2 far edge.
struct Direction {
    DirectionCode code;
    // Pointers to members rather than to buttons, so one constant table serves every dialog
    // object; they are resolved with this->*.
    formlib::TButton *Dialog::*button;
    formlib::TButton *Dialog::*opposite;
    int endX, endY;
};

// Indexed by direction code.
constexpr Direction kDirections[] = {
    {dirUp, &Dialog::UpDirection, &Dialog::DownDirection, 1, 0},
    {dirInto, &Dialog::RUDirection, &Dialog::LDDirection, 2, 0},
    {dirRight, &Dialog::RightDirection, &Dialog::LeftDirection, 2, 1},
    {dirDown, &Dialog::DownDirection, &Dialog::UpDirection, 1, 2},
    {dirOutOf, &Dialog::LDDirection, &Dialog::RUDirection, 0, 2},
    {dirLeft, &Dialog::LeftDirection, &Dialog::RightDirection, 0, 1},
};
static_assert(sizeof kDirections / sizeof kDirections[0] == kDirectionCount, "one entry per code");
// DirectionClick uses the code directly as an index, so a reordered table would draw one direction
// and store another; this stops the build instead.
static_assert([] {
    for (int32_t code = 0; code < kDirectionCount; ++code)
        if (kDirections[code].code != code) return false;
    return true;
}(), "each entry at its code");

// For a size of 101 the results are 0, 50 and 101. The middle rounds just as the line's start in
// DirectionClick does, which keeps the straight directions exactly vertical or horizontal.
int Along(int halves, int size) { return halves == 0 ? 0 : halves == 1 ? size / 2 : size; }

}  // namespace

TCoordSystemDialog::TCoordSystemDialog(formlib::TComponent *Owner)
    : formlib::TForm(Owner, CoordSystemDialogDesc, PublishedMethods(this)) {
    CSImage = &Get<formlib::TImage>("CSImage");
    Apply = &Get<formlib::TButton>("Apply");
    Button2 = &Get<formlib::TButton>("Button2");
    UpDirection = &Get<formlib::TButton>("UpDirection");
    DownDirection = &Get<formlib::TButton>("DownDirection");
    LeftDirection = &Get<formlib::TButton>("LeftDirection");
    RightDirection = &Get<formlib::TButton>("RightDirection");
    LDDirection = &Get<formlib::TButton>("LDDirection");
    RUDirection = &Get<formlib::TButton>("RUDirection");
    // FormShow clears the sketch with this brush.
    CSImage->Canvas()->BrushColor = RGB(255, 255, 255);
    AfterConstruction();
}

// Buttons are both enabled and shown again because a finished round leaves all of them disabled
// and some hidden. The three direction codes keep their earlier values until clicks replace them.
void TCoordSystemDialog::FormShow(formlib::TComponent *Sender) {
    EnableAllDirections();
    ShowAllDirections();
    for (formlib::TButton *button : {RUDirection, LDDirection, LeftDirection, RightDirection, UpDirection, DownDirection})
        button->SetCaption("");
    formlib::TCanvas *canvas = CSImage->Canvas();
    canvas->FillRect(canvas->ClipRect());
    Apply->SetEnabled(false);
    Step = 1;
}

void TCoordSystemDialog::UpDirectionClick(formlib::TComponent *Sender) { DirectionClick(dirUp); }
void TCoordSystemDialog::RUDirectionClick(formlib::TComponent *Sender) { DirectionClick(dirInto); }
void TCoordSystemDialog::RightDirectionClick(formlib::TComponent *Sender) { DirectionClick(dirRight); }
void TCoordSystemDialog::DownDirectionClick(formlib::TComponent *Sender) { DirectionClick(dirDown); }
void TCoordSystemDialog::LDDirectionClick(formlib::TComponent *Sender) { DirectionClick(dirOutOf); }
void TCoordSystemDialog::LeftDirectionClick(formlib::TComponent *Sender) { DirectionClick(dirLeft); }

// The code must be 0 to 5, as the handlers pass it. For dirOutOf on a 100 by 80 image the line
// runs from (50, 40) to (0, 80) and RUDirection is hidden.
void TCoordSystemDialog::DirectionClick(int32_t code) {
    const Direction &d = kDirections[code];
    const int w = CSImage->Width(), h = CSImage->Height();
    formlib::TCanvas *canvas = CSImage->Canvas();
    canvas->MoveTo(w / 2, h / 2);
    canvas->LineTo(Along(d.endX, w), Along(d.endY, h));
    (this->*d.opposite)->SetVisible(false);
    AssignAxis(this->*d.button, code);
}

// Step rises only at the end, so one click matches just one of the three cases. After the third it
// is 4, which matches none.
void TCoordSystemDialog::AssignAxis(formlib::TButton *button, int32_t code) {
    // The clicked button is disabled below; the form takes the focus so Enter still reaches Apply.
    if (button->HandleAllocated() && GetFocus() == button->Handle()) SetFocus(Handle());
    if (Step == 1) {
        button->SetCaption("X");
        XDirection = code;
    }
    if (Step == 2) {
        button->SetCaption("Y");
        YDirection = code;
    }
    if (Step == 3) {
        button->SetCaption("Z");
        ZDirection = code;
        // With three axes set no further direction may be picked, so the remaining buttons go too,
        // and only now can the choice be applied.
        DisableAllDirections();
        Apply->SetEnabled(true);
    }
    button->SetEnabled(false);
    ++Step;
}

void TCoordSystemDialog::ShowAllDirections() {
    for (const Direction &d : kDirections) (this->*d.button)->SetVisible(true);
}

void TCoordSystemDialog::EnableAllDirections() {
    for (const Direction &d : kDirections) (this->*d.button)->SetEnabled(true);
}

void TCoordSystemDialog::DisableAllDirections() {
    for (const Direction &d : kDirections) (this->*d.button)->SetEnabled(false);
}
