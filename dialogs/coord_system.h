// The coordinate-system dialog: which screen direction each data axis takes.
#pragma once
#include "formlib/formlib.h"

class TCoordSystemDialog : public formlib::TForm {
public:
    explicit TCoordSystemDialog(formlib::TComponent *Owner);
};
