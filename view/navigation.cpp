// The view's input: every mouse, wheel and key message the form takes becomes a camera call here, with the
// cursor, the mouse capture and the pick that follow from it; the transform resets and the preset views.
#include <windowsx.h>

#include "dialogs/bar_displayer.h"
#include "runtime/heap_counter.h"
#include "view/cursor_slots.h"
#include "view/frame_state.h"
#include "view/main_form.h"

namespace {

// The cursor changes at once when the pointer is over the client area: a captured mouse gets no
// WM_SETCURSOR, so the form library would not show it until the capture ends.
void ShowCursorNow(HWND window, int cursor) {
    POINT p;
    RECT client;
    if (!GetCursorPos(&p) || !ScreenToClient(window, &p) || !GetClientRect(window, &client)) return;
    if (PtInRect(&client, p)) SetCursor(formlib::Screen().Cursor(cursor));
}

// The keys and buttons a mouse message says are held; Alt is not in it and is asked for.
unsigned KeysOf(WPARAM wParam) {
    unsigned keys = 0;
    if (wParam & MK_SHIFT) keys |= TCamera::kShift;
    if (wParam & MK_CONTROL) keys |= TCamera::kCtrl;
    if (GetKeyState(VK_MENU) < 0) keys |= TCamera::kAlt;
    if (wParam & MK_LBUTTON) keys |= TCamera::kLeft;
    if (wParam & MK_RBUTTON) keys |= TCamera::kRight;
    if (wParam & MK_MBUTTON) keys |= TCamera::kMiddle;
    return keys;
}

// The same keys and buttons as a mouse message's flags, from the form's shift state.
WPARAM MouseKeysOf(formlib::TShiftState shift) {
    WPARAM flags = 0;
    if (shift & formlib::ssShift) flags |= MK_SHIFT;
    if (shift & formlib::ssCtrl) flags |= MK_CONTROL;
    if (shift & formlib::ssLeft) flags |= MK_LBUTTON;
    if (shift & formlib::ssRight) flags |= MK_RBUTTON;
    if (shift & formlib::ssMiddle) flags |= MK_MBUTTON;
    return flags;
}

}  // namespace

int16_t TView::CursorFor(TCamera::TMode mode) {
    switch (mode) {
    case TCamera::Rotating: return crRotate;
    case TCamera::Zooming: return crZoom;
    case TCamera::Picking: return crPick;
    case TCamera::Panning: return crPan;
    default: return formlib::crArrow;
    }
}

bool TMainForm::Input(formlib::TMessage &Message) {
    const int X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
    const unsigned keys = KeysOf(Message.WParam);
    const TCamera::TMode mode = camera_.Mode();
    const bool held = camera_.Held();
    camera_.SetWindow({Width(), Height(), ClientWidth(), ClientHeight()});
    bool pick = false;
    switch (Message.Msg) {
    case WM_MOUSEMOVE: camera_.Move(X, Y, keys); break;
    case WM_LBUTTONDOWN: pick = camera_.Press(TCamera::Left, X, Y, keys); break;
    case WM_RBUTTONDOWN: camera_.Press(TCamera::Right, X, Y, keys); break;
    case WM_MBUTTONDOWN: camera_.Press(TCamera::Middle, X, Y, keys); break;
    case WM_LBUTTONUP: camera_.Release(TCamera::Left, X, Y, keys); break;
    case WM_RBUTTONUP: camera_.Release(TCamera::Right, X, Y, keys); break;
    case WM_MBUTTONUP: camera_.Release(TCamera::Middle, X, Y, keys); break;
    case WM_MOUSEWHEEL: {
        // The wheel's position is the screen's; away from the picture the zoom aims at its centre.
        POINT p{X, Y};
        RECT client{};
        ScreenToClient(Handle(), &p);
        GetClientRect(Handle(), &client);
        if (!PtInRect(&client, p)) p = {client.right / 2, client.bottom / 2};
        camera_.Wheel(GET_WHEEL_DELTA_WPARAM(Message.WParam), p.x, p.y);
        break;
    }
    case WM_KEYDOWN:
        if (!TurnKey(Message.WParam)) return false;
        break;
    case WM_SYSKEYDOWN:
        // Not a repeat: a new press of Alt, which the default handling goes on to see.
        if (Message.WParam == VK_MENU && !(Message.LParam & (1 << 30))) menuKeys_.AltPressed();
        return false;
    case WM_SYSCOMMAND:
        return menuKeys_.Swallows(Message.WParam, Message.LParam);
    case WM_CHAR:
        switch (static_cast<char>(Message.WParam)) {
        case 'm': {
            const std::string bytes = formlib::IntToStr(static_cast<long long>(HeapBytesInUse()));
            MessageBoxA(Handle(), bytes.c_str(), formlib::ApplicationTitle().c_str(), MB_OK);
            break;
        }
        case 'p': camera_.StartPicking(); break;
        // "=" is the "+" key unshifted on many keyboards.
        case '+':
        case '=': camera_.ZoomKey(+1); break;
        case '-': camera_.ZoomKey(-1); break;
        default: break;
        }
        break;
    default: return false;
    }
    // Alt held with the mouse: its release must not open the menu bar.
    const bool pressOrWheel = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_RBUTTONDOWN ||
                              Message.Msg == WM_MBUTTONDOWN || Message.Msg == WM_MOUSEWHEEL;
    if (pressOrWheel && (keys & TCamera::kAlt)) menuKeys_.MouseUsedAlt();
    // The mouse is captured while a held button drives the camera.
    if (camera_.Held() != held) {
        if (camera_.Held())
            SetCapture(Handle());
        else
            ReleaseCapture();
    }
    if (camera_.Mode() != mode) ShowMode();
    if (pick) PickAt(X, Y);
    return true;
}

bool TMainForm::TurnKey(WPARAM key) {
    switch (key) {
    case VK_LEFT: camera_.TurnBy(-kTurnStep, 0.0f); return true;
    case VK_RIGHT: camera_.TurnBy(kTurnStep, 0.0f); return true;
    case VK_UP: camera_.TurnBy(0.0f, kTurnStep); return true;
    case VK_DOWN: camera_.TurnBy(0.0f, -kTurnStep); return true;
    default: return false;
    }
}

// The input handlers, reached through the message map (the buttons) and the form's events (OnMouseMove,
// OnKeyPress): each hands its message to Input.
void TMainForm::FormLButtonDown(formlib::TMessage Message) { Input(Message); }
void TMainForm::FormRButtonDown(formlib::TMessage Message) { Input(Message); }
void TMainForm::FormMButtonDown(formlib::TMessage Message) { Input(Message); }
void TMainForm::FormLButtonUp(formlib::TMessage Message) { Input(Message); }
void TMainForm::FormRButtonUp(formlib::TMessage Message) { Input(Message); }
void TMainForm::FormMButtonUp(formlib::TMessage Message) { Input(Message); }

void TMainForm::FormMouseMove(formlib::TComponent *Sender, formlib::TShiftState Shift, int X, int Y) {
    formlib::TMessage move{};
    move.Msg = WM_MOUSEMOVE;
    move.WParam = MouseKeysOf(Shift);
    move.LParam = MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y));
    Input(move);
}

void TMainForm::FormKeyPress(formlib::TComponent *Sender, char &Key) {
    formlib::TMessage typed{};
    typed.Msg = WM_CHAR;
    typed.WParam = static_cast<unsigned char>(Key);
    Input(typed);
}

void TMainForm::ShowMode() {
    Cursor = CursorFor(camera_.Mode());
    ShowCursorNow(Handle(), Cursor);
}

void TMainForm::PickAt(int X, int Y) {
    EX_PICKINFO *info = nullptr;
    // Without a device there is nothing on the screen to hit: a miss. The device is told the camera's view
    // first: the last frame may have been drawn before the camera moved.
    if (device_.DeviceReady() && device_.Device() && SceneBuilder) {
        SetUpFrameState(device_, camera_);
        const float x = static_cast<float>(X), y = static_cast<float>(Y);
        // The efficient mode narrows the bars first: the full pick has the device transform every corner, at a
        // million bars in 32-bit longer than a frame.
        if (EfficientMode())
            SceneBuilder->PickNarrowed(device_.Device(), &info, x, y);
        else
            SceneBuilder->Pick(device_.Device(), &info, x, y);
    }
    if (SceneBuilder) SceneBuilder->SetSelected(info ? static_cast<int>(info->index) : -1);
    if (BarDisplayer) BarDisplayer->ShowBar(info);
    delete info;
}

void TMainForm::StopNavigation() {
    const bool held = camera_.Held();
    camera_.Stop();
    if (held) ReleaseCapture();
    ShowMode();
}

void TMainForm::MenuTResetRotateClick(formlib::TComponent *Sender) {
    camera_.ResetRotation();
    ReleaseCapture();
}

void TMainForm::MenuTResetAllTransformationsClick(formlib::TComponent *Sender) {
    // The axis mapping stays: a chosen coordinate system survives the reset.
    camera_.ResetAll();
    ReleaseCapture();
}

// A preset view turns the scene and fits the drawn bars to the window at that turn.
void TMainForm::ViewFrom(TCamera::TPreset preset) {
    camera_.ViewFrom(preset);
    FitToBars();
}
void TMainForm::MenuTViewAboveClick(formlib::TComponent *Sender) { ViewFrom(TCamera::FromAbove); }
void TMainForm::MenuTViewNorthClick(formlib::TComponent *Sender) { ViewFrom(TCamera::FromNorth); }
void TMainForm::MenuTViewEastClick(formlib::TComponent *Sender) { ViewFrom(TCamera::FromEast); }
void TMainForm::MenuTViewSouthClick(formlib::TComponent *Sender) { ViewFrom(TCamera::FromSouth); }
void TMainForm::MenuTViewWestClick(formlib::TComponent *Sender) { ViewFrom(TCamera::FromWest); }

void TMainForm::ShowSelInfoClick(formlib::TComponent *Sender) {
    // The tool window shows beside the view without taking the keyboard from it.
    PlaceBeside(BarDisplayer);
    if (BarDisplayer) BarDisplayer->ShowNoActivate();
}
