// The always-on-top window describing the picked bar, with an OpenGL picture of its box.
#pragma once
#include <windows.h>

#include <cstdint>

#include "dialogs/value_units.h"
#include "formlib/formlib.h"
#include "scene/bar_info.h"

class TBarDisplayer : public formlib::TForm {
public:
    explicit TBarDisplayer(formlib::TComponent *Owner);
    // From another description of this form (the same one laid out for another screen, say).
    TBarDisplayer(formlib::TComponent *Owner, const formlib::FormDesc &Desc);

    // Takes its own copy of the fields; null when the pick hit nothing (the labels then stay as they are).
    void ShowBar(const EX_PICKINFO *Info);
    // Values in their units: the value as a physical one with its unit, and the bounds in the fewest digits
    // that read back as the same float. Off (as at first), the texts are the integer and 15 digits. A bar
    // shown before is written again in the new form.
    void SetUnits(const TValueUnits &Units);

    // Event handlers, bound by name from the form's description.
    void FormCreate(formlib::TComponent *Sender);
    void FormDestroy(formlib::TComponent *Sender);
    void FormPaint(formlib::TComponent *Sender);
    void FormResize(formlib::TComponent *Sender);

    // Components, in their declared order.
    formlib::TPanel *Panel1 = nullptr;
    formlib::TLabel *Label1 = nullptr;
    formlib::TLabel *Label2 = nullptr;
    formlib::TLabel *Label3 = nullptr;
    formlib::TLabel *Label4 = nullptr;
    formlib::TLabel *Label5 = nullptr;
    formlib::TLabel *Label6 = nullptr;
    formlib::TLabel *Label7 = nullptr;
    formlib::TLabel *minXvalue = nullptr;
    formlib::TLabel *minYvalue = nullptr;
    formlib::TLabel *minZvalue = nullptr;
    formlib::TLabel *maxXvalue = nullptr;
    formlib::TLabel *maxYvalue = nullptr;
    formlib::TLabel *maxZvalue = nullptr;
    formlib::TLabel *Label8 = nullptr;
    formlib::TLabel *condvalue = nullptr;
    formlib::TLabel *Label10 = nullptr;
    formlib::TLabel *indvalue = nullptr;

    // Fields, in their declared order.
    HGLRC RenderContext = nullptr;
    int32_t HasBar = 0;
    EX_PICKINFO ShownBar{};

private:
    void SetupPixelFormat();
    void DrawBar();
    void WriteLabels();
    TValueUnits units_;
    bool labelled_ = false;
};
