// Painter_select: the dialog in which the user chooses the active painter.
#pragma once
#include "formlib/formlib.h"

class TPainterSelectForm : public formlib::TForm {
public:
    explicit TPainterSelectForm(formlib::TComponent *Owner);
};
