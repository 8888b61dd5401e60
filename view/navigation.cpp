// View navigation: arcball rotation, zoom, picking and the transform resets.
#include "view/main_form.h"

void TMainForm::FormLButtonDown(formlib::TMessage Message) {}
void TMainForm::FormRButtonDown(formlib::TMessage Message) {}
void TMainForm::FormLButtonUp(formlib::TMessage Message) {}
void TMainForm::FormRButtonUp(formlib::TMessage Message) {}
void TMainForm::FormMouseMove(formlib::TComponent *Sender, formlib::TShiftState Shift, int X, int Y) {}
void TMainForm::FormKeyPress(formlib::TComponent *Sender, char &Key) {}
void TMainForm::MenuTResetRotateClick(formlib::TComponent *Sender) {}
void TMainForm::MenuTResetAllTransformationsClick(formlib::TComponent *Sender) {}
void TMainForm::ShowSelInfoClick(formlib::TComponent *Sender) {}
D3DXVECTOR3 TMainForm::MapToSphere(int X, int Y) { return D3DXVECTOR3{}; }
void TMainForm::SetNavMode(uint8_t Mode) {}
