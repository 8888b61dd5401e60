// View navigation: arcball rotation, zoom, pan, picking and the transform resets.
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "dialogs/bar_displayer.h"
#include "runtime/graphics_binding.h"
#include "runtime/heap_counter.h"
#include "view/framing.h"
#include "view/main_form.h"
#include "view/world_transform.h"

namespace {

// The cursor changes at once when the pointer is over the client area: a captured mouse gets no
// WM_SETCURSOR, so the form library would not show it until the capture ends.
void ShowCursorNow(HWND window, int cursor) {
    POINT p;
    RECT client;
    if (!GetCursorPos(&p) || !ScreenToClient(window, &p) || !GetClientRect(window, &client)) return;
    if (PtInRect(&client, p)) SetCursor(formlib::Screen().Cursor(cursor));
}

// One arcball step: the turn that takes the previous arcball point to the point of (X, Y).
void RotateTo(TMainForm &f, int X, int Y) {
    if (!D3DXBound()) return;
    const D3DXVECTOR3 p = f.MapToSphere(X, Y);
    D3DXVECTOR3 a;
    Graphics.D3DXVec3Cross(&a, &f.Navigation.ArcballPoint, &p);
    const D3DXQUATERNION dq{a.x, a.y, a.z, Graphics.D3DXVec3Dot(&f.Navigation.ArcballPoint, &p)};
    Graphics.D3DXQuaternionMultiply(&f.Navigation.DragRotation, &f.Navigation.DragStartRotation, &dq);
    D3DXQUATERNION c;
    Graphics.D3DXQuaternionConjugate(&c, &f.Navigation.DragRotation);
    // The transpose of the conjugate's matrix is the matrix of DragRotation itself.
    Graphics.D3DXMatrixRotationQuaternion(&f.Matrices.RotationStep, &c);
    Graphics.D3DXMatrixTranspose(&f.Matrices.RotationStep, &f.Matrices.RotationStep);
    // The step acts after what was gathered: the scene turns about axes fixed to the viewer.
    Graphics.D3DXMatrixMultiply(&f.Matrices.RotationMatrix, &f.Matrices.RotationMatrix, &f.Matrices.RotationStep);
    Graphics.D3DXQuaternionIdentity(&f.Navigation.DragStartRotation);
    Graphics.D3DXQuaternionIdentity(&f.Navigation.DragRotation);
    f.Navigation.ArcballPoint = f.MapToSphere(f.Navigation.MouseX, f.Navigation.MouseY);
    f.ApplyWorldMatrix();
}

// One zoom step: vertical motion since the anchor moves the scene along z, only with the right button held.
void ZoomTo(TMainForm &f, formlib::TShiftState Shift, int X, int Y) {
    const int H = f.Height();
    float d = H != 0 ? static_cast<float>(f.Navigation.ZoomAnchorY - Y) * f.Navigation.NavScale / static_cast<float>(H)
                     : 0.0f;
    if ((Shift & formlib::ssRight) && D3DXBound()) {
        if (Shift & formlib::ssAlt) d *= 10.0f;
        if (Shift & formlib::ssCtrl) d *= 100.0f;
        Graphics.D3DXMatrixTranslation(&f.Matrices.ZoomStep, 0.0f, 0.0f, d * 5.0f);
        Graphics.D3DXMatrixMultiply(&f.Matrices.ZoomMatrix, &f.Matrices.ZoomMatrix, &f.Matrices.ZoomStep);
    }
    f.Navigation.ZoomAnchorX = X;
    f.Navigation.ZoomAnchorY = Y;
    f.ApplyWorldMatrix();
}

// One pan step: the scene moves in the screen plane by the mouse's motion since the previous step, so that what
// lies at the pan's depth stays under the pointer.
void PanTo(TMainForm &f, int X, int Y) {
    float x = 0.0f, y = 0.0f;
    PanOffset(X - f.Navigation.PanAnchorX, Y - f.Navigation.PanAnchorY, f.Navigation.PanDepth, f.ClientWidth(),
              f.ClientHeight(), &x, &y);
    f.Matrices.PanMatrix._41 += x;
    f.Matrices.PanMatrix._42 += y;
    f.Navigation.PanAnchorX = X;
    f.Navigation.PanAnchorY = Y;
    f.ApplyWorldMatrix();
}

void StartPan(TMainForm &f, uint8_t button) {
    f.Navigation.PanButton = button;
    f.SetNavMode(TMainForm::Panning);
}

}  // namespace

D3DXVECTOR3 TMainForm::MapToSphere(int X, int Y) {
    const int W = Width(), H = Height();
    const int M = std::max(W, H);
    const float k = static_cast<float>(M) * Navigation.NavScale * 0.5f;
    D3DXVECTOR3 p{0.0f, 0.0f, 1.0f};
    // A form without size has no ball: every point is its centre.
    if (!(k > 0.0f)) return p;
    const float x = static_cast<float>(W / 2 - X) / k;
    const float y = static_cast<float>(Y - H / 2) / k;
    const float r = x * x + y * y;
    if (r > 1.0f) {
        const float s = 1.0f / std::sqrt(r);
        p.x = x * s;
        p.y = y * s;
        p.z = 0.0f;
    } else {
        p.x = x;
        p.y = y;
        p.z = std::sqrt(1.0f - r);
    }
    return p;
}

void TMainForm::SetNavMode(uint8_t Mode) {
    switch (Mode) {
    case Idle:
        Cursor = Navigation.IdleCursor;
        if (Navigation.NavMode == Rotating) {
            Navigation.DragStartRotation = Navigation.DragRotation;
            ReleaseCapture();
        } else if (Navigation.NavMode == Zooming || Navigation.NavMode == Panning) {
            ReleaseCapture();
        }
        break;
    case Rotating:
        Cursor = Navigation.RotateCursor;
        SetCapture(Handle());
        // The start is where the mouse last moved, not where the button message says.
        Navigation.ArcballPoint = MapToSphere(Navigation.MouseX, Navigation.MouseY);
        break;
    case Zooming:
        Navigation.ZoomAnchorX = Navigation.MouseX;
        Navigation.ZoomAnchorY = Navigation.MouseY;
        Cursor = Navigation.ZoomCursor;
        SetCapture(Handle());
        break;
    case Picking:
        Cursor = Navigation.PickCursor;
        break;
    case Panning:
        Navigation.PanAnchorX = Navigation.MouseX;
        Navigation.PanAnchorY = Navigation.MouseY;
        Navigation.PanDepth = SceneViewDepth();
        Cursor = Navigation.PanCursor;
        SetCapture(Handle());
        break;
    default:
        break;
    }
    ShowCursorNow(Handle(), Cursor);
    Navigation.NavMode = Mode;
}

void TMainForm::FormMouseMove(formlib::TComponent *Sender, formlib::TShiftState Shift, int X, int Y) {
    Navigation.MouseX = X;
    Navigation.MouseY = Y;
    if (Navigation.NavMode == Rotating)
        RotateTo(*this, X, Y);
    else if (Navigation.NavMode == Zooming)
        ZoomTo(*this, Shift, X, Y);
    else if (Navigation.NavMode == Panning)
        PanTo(*this, X, Y);
}

void TMainForm::FormLButtonDown(formlib::TMessage Message) {
    if (Navigation.NavMode == Idle) SetNavMode(Rotating);
    if (Navigation.NavMode != Picking) return;

    const int X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
    EX_PICKINFO *info = nullptr;
    // Without a device there is nothing on the screen to hit: a miss.
    if (device_.DeviceReady() && device_.Device() && SceneBuilder)
        SceneBuilder->Pick(device_.Device(), &info, static_cast<float>(X), static_cast<float>(Y));
    if (SceneBuilder) SceneBuilder->SetSelected(info ? static_cast<int>(info->index) : -1);
    SetNavMode(Idle);
    if (BarDisplayer) BarDisplayer->ShowBar(info);
    delete info;
}

void TMainForm::FormRButtonDown(formlib::TMessage Message) {
    if (Navigation.NavMode != Idle) return;
    // Shift with the right button pans, for mice without a middle button.
    if (Message.WParam & MK_SHIFT)
        StartPan(*this, MK_RBUTTON);
    else
        SetNavMode(Zooming);
}

void TMainForm::FormMButtonDown(formlib::TMessage Message) {
    if (Navigation.NavMode == Idle) StartPan(*this, MK_MBUTTON);
}

void TMainForm::FormMButtonUp(formlib::TMessage Message) {
    if (Navigation.NavMode == Panning && Navigation.PanButton == MK_MBUTTON) SetNavMode(Idle);
}

void TMainForm::FormLButtonUp(formlib::TMessage Message) {
    if (Navigation.NavMode == Rotating) SetNavMode(Idle);
}

void TMainForm::FormRButtonUp(formlib::TMessage Message) {
    if (Navigation.NavMode == Zooming || (Navigation.NavMode == Panning && Navigation.PanButton == MK_RBUTTON))
        SetNavMode(Idle);
}

void TMainForm::FormKeyPress(formlib::TComponent *Sender, char &Key) {
    if (Key == 'm') {
        const std::string bytes = formlib::IntToStr(static_cast<long long>(HeapBytesInUse()));
        MessageBoxA(Handle(), bytes.c_str(), formlib::ApplicationTitle().c_str(), MB_OK);
    } else if (Key == 'p') {
        if (Navigation.NavMode == Idle) SetNavMode(Picking);
    }
}

void TMainForm::MenuTResetRotateClick(formlib::TComponent *Sender) {
    SetIdentity(&Matrices.RotationMatrix);
    SetIdentity(&Matrices.RotationStep);
    ApplyWorldMatrix();
    ReleaseCapture();
}

void TMainForm::MenuTResetAllTransformationsClick(formlib::TComponent *Sender) {
    // CoordSystemMatrix stays: a chosen coordinate system survives the reset.
    SetIdentity(&Matrices.RotationMatrix);
    SetIdentity(&Matrices.ZoomMatrix);
    SetIdentity(&Matrices.RotationStep);
    SetIdentity(&Matrices.ZoomStep);
    SetIdentity(&Matrices.FitMatrix);
    SetIdentity(&Matrices.PanMatrix);
    ApplyWorldMatrix();
    ReleaseCapture();
}

void TMainForm::ShowSelInfoClick(formlib::TComponent *Sender) {
    // The tool window shows beside the view without taking the keyboard from it.
    if (BarDisplayer) BarDisplayer->ShowNoActivate();
}
