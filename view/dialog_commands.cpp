// The main form's menu commands that open the clipping, value range and coordinate-system dialogs.
#include "dialogs/clipping.h"
#include "dialogs/coord_system.h"
#include "dialogs/value_range.h"
#include "view/main_form.h"

namespace {

// The data axis a screen direction of the dialog takes, and its sign; no axis for an unknown code.
struct ScreenDirection {
    void (*fill)(float *row, int32_t n);
    int32_t sign;
};
ScreenDirection ScreenDirectionOf(int32_t code) {
    switch (code) {
    case dirUp: return {&TMainForm::SetYDirection, +1};
    case dirInto: return {&TMainForm::SetZDirection, +1};
    case dirRight: return {&TMainForm::SetXDirection, +1};
    case dirDown: return {&TMainForm::SetYDirection, -1};
    case dirOutOf: return {&TMainForm::SetZDirection, -1};
    case dirLeft: return {&TMainForm::SetXDirection, -1};
    default: return {nullptr, 0};
    }
}

// Writes the three elements of one row of the matrix; its fourth stays as it is.
void WriteRow(float &e1, float &e2, float &e3, int32_t code) {
    const ScreenDirection direction = ScreenDirectionOf(code);
    if (!direction.fill) return;
    float row[3] = {e1, e2, e3};
    direction.fill(row, direction.sign);
    e1 = row[0];
    e2 = row[1];
    e3 = row[2];
}

}  // namespace

void TMainForm::ClipBarClick(formlib::TComponent *Sender) {
    if (ClipForm) ClipForm->Show();
}

void TMainForm::ValueRangeClick(formlib::TComponent *Sender) {
    if (ValueRangeForm) ValueRangeForm->ShowForScene();
}

void TMainForm::CoordSystemClick(formlib::TComponent *Sender) {
    if (!CoordSystemDialog || CoordSystemDialog->ShowModal() != formlib::mrOk) return;
    D3DMATRIX &m = Matrices.CoordSystemMatrix;
    WriteRow(m._11, m._12, m._13, CoordSystemDialog->XDirection);
    WriteRow(m._21, m._22, m._23, CoordSystemDialog->YDirection);
    WriteRow(m._31, m._32, m._33, CoordSystemDialog->ZDirection);
    ApplyWorldMatrix();
}
