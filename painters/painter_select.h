// The dialog in which the user chooses the active painter.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formlib/formlib.h"

class TPainterSelectForm : public formlib::TForm {
public:
    // PainterNames: the names to list, in the painters' order; they never change after the view is built.
    TPainterSelectForm(formlib::TComponent *Owner, std::vector<std::string> PainterNames);

    // Published components, in their declared order.
    formlib::TLabel *PainterName = nullptr;
    formlib::TListBox *PaintersList = nullptr;
    formlib::TButton *OKButton = nullptr;
    formlib::TButton *CancelButton = nullptr;

    // Shows the active painter's name and selects it; fills the list at the first showing.
    void FormShow(formlib::TComponent *Sender);

    // The active painter's index into the names, set by the caller before each showing.
    int32_t ActiveIndex = 0;

private:
    std::vector<std::string> Names;
    // The names never change, so they are listed once.
    bool ListPending = true;
};
