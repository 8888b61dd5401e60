// The main form's menu commands that open the clipping and coordinate-system dialogs.
#include "dialogs/clipping.h"
#include "dialogs/coord_system.h"
#include "view/main_form.h"

namespace {

// The data axis a screen direction takes, and its sign; indexed by the dialog's direction code
// (0 up, 1 into the screen, 2 right, 3 down, 4 out of the screen, 5 left).
struct ScreenDirection {
    void (*fill)(float *row, int32_t n);
    int32_t sign;
};
const ScreenDirection kScreenDirections[] = {
    {&TMainForm::SetYDirection, +1}, {&TMainForm::SetZDirection, +1}, {&TMainForm::SetXDirection, +1},
    {&TMainForm::SetYDirection, -1}, {&TMainForm::SetZDirection, -1}, {&TMainForm::SetXDirection, -1},
};
constexpr int32_t kDirectionCount = static_cast<int32_t>(sizeof kScreenDirections / sizeof kScreenDirections[0]);

// Writes the three elements of one row of the matrix; its fourth stays as it is.
void WriteRow(float &e1, float &e2, float &e3, int32_t code) {
    if (code < 0 || code >= kDirectionCount) return;
    float row[3] = {e1, e2, e3};
    kScreenDirections[code].fill(row, kScreenDirections[code].sign);
    e1 = row[0];
    e2 = row[1];
    e3 = row[2];
}

}  // namespace

void TMainForm::ClipBarClick(formlib::TComponent *Sender) {
    if (ClipForm) ClipForm->Show();
}

void TMainForm::CoordSystemClick(formlib::TComponent *Sender) {
    if (!CoordSystemDialog || CoordSystemDialog->ShowModal() != formlib::mrOk) return;
    D3DMATRIX &m = Matrices.CoordSystemMatrix;
    WriteRow(m._11, m._12, m._13, CoordSystemDialog->XDirection);
    WriteRow(m._21, m._22, m._23, CoordSystemDialog->YDirection);
    WriteRow(m._31, m._32, m._33, CoordSystemDialog->ZDirection);
    ApplyWorldMatrix();
}
