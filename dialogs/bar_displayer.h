// Glbardisplayer: the always-on-top window describing the picked bar.
#pragma once
#include "formlib/formlib.h"
#include "scene/bar_info.h"

class TBarDisplayer : public formlib::TForm {
public:
    explicit TBarDisplayer(formlib::TComponent *Owner);
    // Takes its own copy of the fields; null when the pick hit nothing.
    void ShowBar(const EX_PICKINFO *Info);
};
