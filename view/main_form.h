// The 3D view window. One instance (MainForm) holds the scene, the device, the view state, the painters
// and the render thread. Its state is grouped by what uses it; other folders read it, and change it only
// through the form's operations.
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
#include "scene/extended_cubrix.h"
#include "view/camera.h"
#include "view/idle_frames.h"
#include "view/scene_frame.h"
#include "view/screen_copy_fence.h"

class TRenderThread;
class TClipForm;
class TValueRangeForm;
class TCoordSystemDialog;
class TPainterSelectForm;
class TBarDisplayer;
class TColourLegend;
struct TLegendEntry;

class TMainForm : public formlib::TForm {
public:
    explicit TMainForm(formlib::TComponent *Owner);
    ~TMainForm() override;

    // WM_SIZE to its handler, the mouse and key messages to Input; everything else to the form library.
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
    formlib::TMenuItem *MenuTFitToBars = nullptr;
    formlib::TMenuItem *ColourLegend = nullptr;
    formlib::TMenuItem *ValueRange = nullptr;

    // Published methods, in their declared order. Message handlers get a copy of the message.
    void FormDestroy(formlib::TComponent *Sender);
    void FormSize(formlib::TMessage Message);
    void FormCreate(formlib::TComponent *Sender);
    void MenuTResetRotateClick(formlib::TComponent *Sender);
    void MenuTResetAllTransformationsClick(formlib::TComponent *Sender);
    void MenuSavescreenshotClick(formlib::TComponent *Sender);
    void ClipBarClick(formlib::TComponent *Sender);
    void CoordSystemClick(formlib::TComponent *Sender);
    void PaintBarClick(formlib::TComponent *Sender);
    void FormHide(formlib::TComponent *Sender);
    void ShowSelInfoClick(formlib::TComponent *Sender);
    void MenuTFitToBarsClick(formlib::TComponent *Sender);
    void ColourLegendClick(formlib::TComponent *Sender);
    void ValueRangeClick(formlib::TComponent *Sender);

    // Operations of the view (input, camera, device, painter choice).
    // The camera: the matrices and what the mouse does to them; each frame takes its world transform.
    TCamera &Camera() { return camera_; }
    // A mouse or key message as camera calls, with the cursor, the capture and the pick that follow; false
    // for another message (navigation.cpp).
    bool Input(formlib::TMessage &Message);
    // Ends what the mouse does, as a release would.
    void StopNavigation();
    // The cursor of each navigation mode.
    static int16_t CursorFor(TCamera::TMode mode);
    // The fit that centres the drawn bars and shows them all at the present rotation; zoom and pan are
    // undone (framing.cpp). Nothing changes while no bar is drawn.
    void FitToBars();
    void SetUpDevice();
    void TearDownDevice();
    void ActivatePainter(int32_t Index);
    // PainterArray entry ActivePainterIndex, or null when there is no such entry.
    IBarPainter *ActivePainter() const;

    // What the colour legend shows (colour_legend.cpp): a key that changes with the scene, the painter and
    // the device; the rows for the shown bars' values, false while the painter cannot be asked (in a frame).
    uint64_t LegendKey() const;
    bool LegendEntries(std::vector<TLegendEntry> &entries);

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

    // The scene's painter, and the decisions that follow from which painter it is (a plug-in's QueryInterface
    // is asked here, once; a fault in it drops the painter). The painter choice uses it; so does a program
    // that draws with a painter of its own (the benchmark).
    void UseScenePainter(IBarPainter *painter);
    // The few writes other folders make, each through the operation that keeps the rest consistent.
    // The drawing mode for the coming frames (the registry's value is read by ReadDrawingMode); a new mode
    // draws its first frame whatever else stayed the same.
    void SetDrawingMode(bool efficient);
    // The render thread stopped and gone (set-up, tear-down and the destruction do it the same way).
    void StopRenderThread();
    // Stops the render thread, makes the device again for the size change waiting and starts a new one.
    void RebuildDevice();
    // No frame draws any more, also from a frame request that is already waiting.
    void StopFrames();
    // Puts a surface in the place of the primary one, which the caller keeps: a wrapper that watches or
    // fails the copies to the screen. Returns the surface it replaced.
    IDirectDrawSurface7 *ReplacePrimarySurface(IDirectDrawSurface7 *surface);

    // The form's state, grouped by what uses it; every field keeps its declared name.

    // The scene, with the form's one reference.
    TExtendedCubrix *SceneBuilder = nullptr;

    // The DirectDraw and Direct3D objects, made and released together (form_device.cpp), and the wait for
    // the copy to the screen at each frame's end.
    struct TDeviceObjects {
        IDirectDraw7 *DirectDrawObject = nullptr;
        IDirect3D7 *Direct3DObject = nullptr;
        IDirectDrawSurface7 *PrimarySurface = nullptr;
        IDirectDrawSurface7 *BackSurface = nullptr;
        IDirect3DDevice7 *Device = nullptr;
        int32_t DeviceReady = 0;
        int32_t FirstSetupPending = 0;
        TScreenCopyFence CopyFence;
        // Whether the device was last told to rescale normals (while a fit is in use).
        bool NormalizingNormals = false;
    } D3D;

    // The painters and which of them draws (painter_activation.cpp, painter_faults.cpp).
    struct TPainters {
        IBarPainter **PainterArray = nullptr;
        uint32_t PainterCount = 0;
        int32_t ActivePainterIndex = 0;
        // How the active painter's bars are drawn (merged, guarded), decided when it is activated.
        TBarDrawing Drawing;
        // The painter whose AttachDevice the device that is up had, and which gets its DetachDevice: the
        // active one, except after a fault in Paint until the device is made again. Null while no device is up.
        IBarPainter *AttachedPainter = nullptr;
        // Each painter's name, read once at construction (the dialog lists them); the dropped painters; the
        // messages about them not yet shown.
        std::vector<std::string> PainterNames;
        std::vector<const IBarPainter *> FailedPainters;
        std::vector<std::string> PendingPainterMessages;
    } Painters;

    // The frames (d3d_render.cpp, render_thread.cpp, idle_frames.cpp).
    struct TRenderState {
        TRenderThread *RenderThread = nullptr;
        // Read by the render thread on every pass without a lock.
        std::atomic<int32_t> StopRendering{0};
        // Set while a frame draws, so a frame asked for from inside one (a painter or a driver that pumps
        // messages) is refused.
        bool FrameInProgress = false;
        // 1 in the efficient drawing mode; read by the render thread at every pass.
        std::atomic<int32_t> Efficient{0};
        // What the last frame drawn in the efficient mode showed.
        TIdleFrames Idle;
        // The efficient mode's lists of a pure painter's bars, kept from frame to frame for the device up.
        TBarListCache Lists;
        // The size change the device is made again for (form_device.cpp): the last WM_SIZE's kind, whether
        // one waits, and whether a rebuild runs (it waits for the render thread, serving messages).
        struct {
            WPARAM SizeType = SIZE_RESTORED;
            bool Pending = false;
            bool Running = false;
        } Resize;
    } Render;

private:
    void ShowMode();
    void PickAt(int X, int Y);

    TCamera camera_;
};

extern TMainForm *MainForm;
// Set at the end of the constructor; size messages are ignored before.
extern int32_t MainFormConstructed;
extern TClipForm *ClipForm;
extern TValueRangeForm *ValueRangeForm;
extern TCoordSystemDialog *CoordSystemDialog;
extern TPainterSelectForm *PainterSelectForm;
extern TBarDisplayer *BarDisplayer;
extern TColourLegend *ColourLegendWindow;
