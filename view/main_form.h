// Bar_form: the 3D view window. One instance (MainForm) holds the scene, the device, the view state,
// the painters and the render thread. Fields are public: dialogs, the frame code and tests read them.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "d3dx/d3dx_types.h"
#include "formlib/formlib.h"
#include "bar_painter.h"
#include "scene/scene_builder.h"
#include "view/screen_copy_fence.h"

class TRenderThread;
class TClipForm;
class TCoordSystemDialog;
class TPainterSelectForm;
class TBarDisplayer;

class TMainForm : public formlib::TForm {
public:
    explicit TMainForm(formlib::TComponent *Owner);
    ~TMainForm() override;

    // WM_SIZE and the four button messages go to their handlers; everything else to the form library.
    void Dispatch(formlib::TMessage &Message) override;

    // Published components, in their declared order.
    formlib::TMainMenu *MainMenu = nullptr;
    formlib::TMenuItem *MenuTransform = nullptr;
    formlib::TMenuItem *Settings = nullptr;
    formlib::TMenuItem *MenuTResetAllTransformations = nullptr;
    formlib::TMenuItem *MenuTResetRotate = nullptr;
    formlib::TMenuItem *MenuFile = nullptr;
    formlib::TMenuItem *MenuSavescreenshot = nullptr;
    formlib::TSaveDialog *ScreenShotSaveDialog = nullptr;
    formlib::TMenuItem *ClipBar = nullptr;
    formlib::TMenuItem *CoordSystem = nullptr;
    formlib::TMenuItem *PaintBar = nullptr;
    formlib::TMenuItem *ShowSelInfo = nullptr;

    // Published methods, in their declared order. Message handlers get a copy of the message.
    void FormDestroy(formlib::TComponent *Sender);
    void FormSize(formlib::TMessage Message);
    void FormLButtonDown(formlib::TMessage Message);
    void FormRButtonDown(formlib::TMessage Message);
    void FormLButtonUp(formlib::TMessage Message);
    void FormRButtonUp(formlib::TMessage Message);
    void FormCreate(formlib::TComponent *Sender);
    void FormMouseMove(formlib::TComponent *Sender, formlib::TShiftState Shift, int X, int Y);
    void MenuTResetRotateClick(formlib::TComponent *Sender);
    void MenuTResetAllTransformationsClick(formlib::TComponent *Sender);
    void MenuSavescreenshotClick(formlib::TComponent *Sender);
    void ClipBarClick(formlib::TComponent *Sender);
    void CoordSystemClick(formlib::TComponent *Sender);
    void FormKeyPress(formlib::TComponent *Sender, char &Key);
    void PaintBarClick(formlib::TComponent *Sender);
    void FormHide(formlib::TComponent *Sender);
    void ShowSelInfoClick(formlib::TComponent *Sender);

    // Operations of the view (navigation, world transform, device, painter choice).
    D3DXVECTOR3 MapToSphere(int X, int Y);
    void SetNavMode(uint8_t Mode);
    D3DMATRIX *ComposeWorldMatrix();
    void ApplyWorldMatrix();
    // Write only the three floats at v: a row of CoordSystemMatrix keeps its fourth element.
    static void SetXDirection(float *v, int32_t n);
    static void SetYDirection(float *v, int32_t n);
    static void SetZDirection(float *v, int32_t n);
    void SetUpDevice();
    void TearDownDevice();
    void ActivatePainter(int32_t Index);
    // PainterArray entry ActivePainterIndex, or null when there is no such entry.
    IBarPainter *ActivePainter() const;

    // Painters whose code faulted (painter_faults.cpp). Such a painter is dropped: it is not called again while
    // the process runs (what its code left behind is not known), the default painter takes its place where it
    // was active, and one message says so, shown outside frames and device calls. The stored choice stays.
    void PainterFailed(IBarPainter *painter);
    bool PainterHasFailed(const IBarPainter *painter) const;
    // The message for a dropped painter: replaced (by the default painter, where it was active) or not used.
    std::string PainterFailedText(const IBarPainter *painter, bool replaced) const;
    // DetachDevice of the painter the device is attached to, which is then attached to none.
    void DetachPainter();
    // The timer's work: the device made again for the active painter where it is still attached to a dropped
    // one, then the waiting messages. Put off while a frame draws.
    void ServePainterFailures();
    void ShowPainterMessages();
    static constexpr UINT_PTR kPainterFailureTimer = 0x43425846;

    // The values of NavMode: what the mouse does in the view at the moment.
    enum TNavMode : uint8_t { Idle = 0, Rotating = 1, Zooming = 2, Picking = 3 };

    // The form's fields, in their declared order.
    uint8_t NavMode = 0;
    float NavScale = 0.0f;
    D3DMATRIX RotationMatrix{};
    D3DMATRIX RotationStep{};
    D3DMATRIX ZoomMatrix{};
    D3DMATRIX ZoomStep{};
    D3DMATRIX CoordSystemMatrix{};
    D3DMATRIX WorldMatrix{};
    D3DXQUATERNION DragRotation{};
    D3DXQUATERNION DragStartRotation{};
    int32_t ZoomAnchorX = 0;
    int32_t MouseX = 0;
    int32_t ZoomAnchorY = 0;
    int32_t MouseY = 0;
    D3DXVECTOR3 ArcballPoint{};
    int32_t ActivePainterIndex = 0;
    int16_t IdleCursor = 0;
    int16_t RotateCursor = 0;
    int16_t ZoomCursor = 0;
    int16_t PickCursor = 0;
    ICubrix *SceneBuilder = nullptr;
    IDirectDraw7 *DirectDrawObject = nullptr;
    IDirect3D7 *Direct3DObject = nullptr;
    IDirectDrawSurface7 *PrimarySurface = nullptr;
    IDirectDrawSurface7 *BackSurface = nullptr;
    IDirect3DDevice7 *Device = nullptr;
    IBarPainter **PainterArray = nullptr;
    uint32_t PainterCount = 0;
    TRenderThread *RenderThread = nullptr;
    int32_t DeviceReady = 0;
    // Read by the render thread on every pass without a lock.
    std::atomic<int32_t> StopRendering{0};
    int32_t FirstSetupPending = 0;

    // Beside the declared state: set while a frame draws, so a frame asked for from inside one (a painter or
    // a driver that pumps messages) is refused; and the wait for the copy to the screen at each frame's end.
    bool FrameInProgress = false;
    TScreenCopyFence CopyFence;

    // The painter whose AttachDevice the device that is up had, and which gets its DetachDevice: the active one,
    // except after a fault in Paint until the device is made again. Null while no device is up.
    IBarPainter *AttachedPainter = nullptr;
    // Each painter's name, read once at construction (the dialog lists them); the dropped painters; the
    // messages about them not yet shown.
    std::vector<std::string> PainterNames;
    std::vector<const IBarPainter *> FailedPainters;
    std::vector<std::string> PendingPainterMessages;
};

extern TMainForm *MainForm;
// Set at the end of the constructor; size messages are ignored before.
extern int32_t MainFormConstructed;
extern TClipForm *ClipForm;
extern TCoordSystemDialog *CoordSystemDialog;
extern TPainterSelectForm *PainterSelectForm;
extern TBarDisplayer *BarDisplayer;
