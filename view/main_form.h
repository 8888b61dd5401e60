// The 3D view window. It owns the scene, the device session, the view state, the painter set, the secondary
// windows and the render thread. Its state is grouped by what uses it; other folders read it, and change it
// only through the form's operations.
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
#include "scene/value_units.h"
#include "view/camera.h"
#include "view/device_session.h"
#include "view/idle_frames.h"
#include "view/painter_set.h"
#include "view/scene_frame.h"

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

    // WM_SIZE and the six button messages go to their handlers; everything else to the form library.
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

    // The secondary windows, made by the constructor with the form as their owner, which frees them.
    TClipForm *ClipForm = nullptr;
    TCoordSystemDialog *CoordSystemDialog = nullptr;
    TPainterSelectForm *PainterSelectForm = nullptr;
    TBarDisplayer *BarDisplayer = nullptr;
    TValueRangeForm *ValueRangeForm = nullptr;
    TColourLegend *ColourLegendWindow = nullptr;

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
    void MenuTFitToBarsClick(formlib::TComponent *Sender);
    // The middle button pans, as the right one does with Shift (reached through the message map too).
    void FormMButtonDown(formlib::TMessage Message);
    void FormMButtonUp(formlib::TMessage Message);
    void ColourLegendClick(formlib::TComponent *Sender);
    void ValueRangeClick(formlib::TComponent *Sender);

    // Operations of the view (input, camera, device, painter choice).
    // The camera: the matrices and what the mouse does to them; each frame takes its world transform.
    TCamera &Camera() { return camera_; }
    // A mouse or key message as camera calls, with the cursor, the capture and the pick that follow; false
    // for another message (navigation.cpp). The input handlers above all come here.
    bool Input(formlib::TMessage &Message);
    // Ends what the mouse does, as a release would.
    void StopNavigation();
    // The cursor of each navigation mode.
    static int16_t CursorFor(TCamera::TMode mode);
    // The fit that centres the drawn bars and shows them all at the present rotation; zoom and pan are
    // undone (framing.cpp). Nothing changes while no bar is drawn.
    void FitToBars();
    // The device made (again) for the active painter; a painter that faults on its way in is dropped and
    // the device is made for the default painter.
    void SetUpDevice();
    void TearDownDevice();
    void ActivatePainter(int32_t Index);
    // The painter set's active painter, or null when there is no such entry.
    IBarPainter *ActivePainter() const { return painters_.Active(); }
    // The device and the painters as they are, for reading.
    const TDeviceSession &DeviceSession() const { return device_; }
    const TPainterSet &PainterSet() const { return painters_; }
    // True from the end of the constructor on.
    bool Constructed() const { return MainFormConstructed; }

    // What the colour legend shows (colour_legend.cpp): a key that changes with the scene, the painter and
    // the device; the rows for the shown bars' values, false while the painter cannot be asked (in a frame).
    uint64_t LegendKey() const;
    bool LegendEntries(std::vector<TLegendEntry> &entries);

    // Values in their units and the colour scale's choices, read from the registry at every call of the
    // export (value_settings.cpp); the information window, the value range dialog and the legend follow.
    void ReadValueSettings();
    const TValueUnits &ValueUnits() const { return units_; }
    // The colour scale painter, where it is active, fitted to the scene's values (or the value filter's
    // bounds while it is on); a fit that changes makes the kept lists and the next frame new. Cheap while
    // the scene stays the same: each frame and the legend ask it.
    void FitColourScale();

    // A painter whose code faulted is dropped from the painter set (painter_faults.cpp); where it was active
    // the scene takes the default painter, and one message says so, shown outside frames and device calls.
    void PainterFailed(IBarPainter *painter);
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

    // The frames (render_frame.cpp, render_thread.cpp, idle_frames.cpp).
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
        // How the scene painter's bars are drawn (merged, guarded), decided when it is set.
        TBarDrawing Drawing;
        // The size change the device is made again for (form_device.cpp): the last WM_SIZE's kind, whether
        // one waits, and whether a rebuild runs (it waits for the render thread, serving messages).
        struct {
            WPARAM SizeType = SIZE_RESTORED;
            bool Pending = false;
            bool Running = false;
        } Resize;
    } Render;

private:
    friend HRESULT RenderFrame(TMainForm *form);

    // The constructor's steps, in their order.
    void FindComponents();
    void ChooseStartPainter();
    void ResetViewState();
    void MakeDialogs();

    void ShowMode();
    void PickAt(int X, int Y);

    TCamera camera_;
    TDeviceSession device_;
    TPainterSet painters_;
    TValueUnits units_;
    // Counts the changes of the units and of the colour scale's fit: the legend follows them.
    uint32_t valueSettingsChanges_ = 0;
    // The colour scale's choices (ColourScaleMap, ColourScaleLog), and the scene's value range as last found.
    struct {
        bool diverging = false, logarithmic = false;
    } colourChoice_;
    // lowestPositive: the smallest value whose physical value lies above 0 (where a logarithm starts), else lowest.
    struct {
        bool known = false;
        uint32_t revision = 0;
        double lowest = 0, highest = 0, lowestPositive = 0;
    } sceneValues_;
    // Set at the end of the constructor; size messages are ignored before.
    bool MainFormConstructed = false;
};
