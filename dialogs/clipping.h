// Clipping: the dialog that hides bars outside a box.
#pragma once
#include "formlib/formlib.h"

class TClipForm : public formlib::TForm {
public:
    explicit TClipForm(formlib::TComponent *Owner);
};
