// Painter_select: the dialog in which the user chooses the active painter.
#pragma once
#include "formlib/formlib.h"

class TMainForm;

class TPainterSelectForm : public formlib::TForm {
public:
    explicit TPainterSelectForm(formlib::TComponent *Owner);

    // Published components, in their declared order.
    formlib::TLabel *PainterName = nullptr;
    formlib::TListBox *PaintersList = nullptr;
    formlib::TButton *OKButton = nullptr;
    formlib::TButton *CancelButton = nullptr;

    // Shows the active painter's name and selects it; fills the list at the first showing.
    void FormShow(formlib::TComponent *Sender);

private:
    // The main form that owns the dialog, else the one main form.
    TMainForm *View() const;
    // The painters never change after the main form is built, so their names are listed once.
    bool ListPending = true;
};
