// The 3D view window. It owns the scene, the device session, the camera, the painter set, the secondary
// windows and the render thread. Its state is grouped by what uses it and is its own: other folders use the
// view's operations (view/view.h); only the form's own files and module/ include this header.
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
#include "scene/bar_order.h"
#include "scene/extended_cubrix.h"
#include "scene/value_units.h"
#include "view/camera.h"
#include "view/device_session.h"
#include "view/drawing_order.h"
#include "view/face_lighting.h"
#include "view/idle_frames.h"
#include "view/menu_key_guard.h"
#include "view/painter_set.h"
#include "view/scene_frame.h"
#include "view/view.h"
#include "view/zoom_limit.h"
#include "view/window_places.h"

class TRenderThread;
struct TLegendEntry;

class TMainForm : public TView {
public:
    explicit TMainForm(formlib::TComponent *Owner);
    ~TMainForm() override;

    // WM_SIZE and the six button messages go to their handlers; everything else to the form library.
    void Dispatch(formlib::TMessage &Message) override;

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
    // The preset views of the Transform menu (navigation.cpp).
    void MenuTViewAboveClick(formlib::TComponent *Sender);
    void MenuTViewNorthClick(formlib::TComponent *Sender);
    void MenuTViewEastClick(formlib::TComponent *Sender);
    void MenuTViewSouthClick(formlib::TComponent *Sender);
    void MenuTViewWestClick(formlib::TComponent *Sender);
    // The drawing order's three items (drawing_order.cpp).
    void OrderAsListedClick(formlib::TComponent *Sender);
    void OrderFarToNearClick(formlib::TComponent *Sender);
    void OrderOpaqueClick(formlib::TComponent *Sender);
    // proportions.cpp: the switch and the dialog, each stored in the registry.
    void TrueProportionsClick(formlib::TComponent *Sender);
    void ExaggerationClick(formlib::TComponent *Sender);
    // The slice dialog, and PgUp / PgDn stepping its plane a cell up or down (slice_commands.cpp); false for
    // another key.
    void SliceBarsClick(formlib::TComponent *Sender);
    bool SliceKey(WPARAM key);
    void AxesBoxClick(formlib::TComponent *Sender);
    // Asks the picture's size, then the file, and saves the picture drawn off the screen at that size
    // (picture_saving.cpp).
    void MenuSavePictureAtSizeClick(formlib::TComponent *Sender);

    // The view's operations (view/view.h), over the form's state.
    TExtendedCubrix *Scene() const override { return SceneBuilder; }
    TCamera &Camera() override { return camera_; }
    const TDeviceSession &DeviceSession() const override { return device_; }
    const TPainterSet &PainterSet() const override { return painters_; }
    IBarPainter *ActivePainter() const override { return painters_.Active(); }
    bool Constructed() const override { return MainFormConstructed; }
    void StopNavigation() override;
    // framing.cpp; nothing changes while no bar is drawn.
    void FitToBars() override;
    void SetProportions(bool trueAspect, double exaggeration) override;
    void SetUpDevice() override;
    void TearDownDevice() override;
    void ActivatePainter(int32_t Index) override;
    // A plug-in's QueryInterface is asked here, once; a fault in it drops the painter. The painter choice uses
    // it; so does a program that draws with a painter of its own (the benchmark).
    void UseScenePainter(IBarPainter *painter) override;
    IDirectDrawSurface7 *ReplacePrimarySurface(IDirectDrawSurface7 *surface) override;
    // The registry's value is read by ReadDrawingMode.
    void SetDrawingMode(bool efficient) override;
    bool EfficientMode() const override { return Render.Efficient != 0; }
    // The registry's value is read by ReadDrawingOrder (drawing_order.cpp).
    void SetDrawingOrder(TDrawingOrder order) override;
    TDrawingOrder DrawingOrderInForce() const override { return Render.Order; }
    const TBarOrder &BarOrder() const override { return Render.Sorter; }
    const TRenderThread *CurrentRenderThread() const override { return Render.RenderThread; }
    // Set-up, tear-down and the destruction stop the render thread the same way.
    void StartRenderThread() override;
    void StopRenderThread() override;
    void StopFrames() override;
    bool FramesStopped() const override { return Render.StopRendering != 0; }
    // Beside RenderFrame (render_frame.cpp).
    HRESULT DrawFrame() override;
    bool InFrame() const override { return Render.FrameInProgress; }
    DWORD LastFrameMs() const override { return Render.Idle.LastFrameMs(); }
    void SetAxesBox(bool shown) override;
    bool AxesBoxShown() const override { return Render.Axes.Shown(); }
    const TAxesBoxLayout &LastAxesBox() const override { return Render.Axes.Last(); }
    void ForgetLastFrameTime() override { Render.Idle.FrameTook(kNoFrameTime); }

    // A mouse, wheel or key message as camera calls, with the cursor, the capture and the pick that follow;
    // false for another message, which the form library's default handling gets (navigation.cpp). The input
    // handlers above all come here, and Dispatch sends the wheel, the keys and the system commands.
    bool Input(formlib::TMessage &Message);
    // Stops the render thread, makes the device again for the size change waiting and starts a new one.
    void RebuildDevice();

    // What the colour legend shows (colour_legend.cpp): a key that changes with the scene, the painter and
    // the device; the rows for the shown bars' values, false while the painter cannot be asked (in a frame).
    uint64_t LegendKey() const;
    bool LegendEntries(std::vector<TLegendEntry> &entries);

    // value_settings.cpp.
    void ReadValueSettings() override;
    // The colour scale painter, where it is active, fitted to the scene's values (or the value filter's
    // bounds while it is on); a fit that changes makes the kept lists and the next frame new. Cheap while
    // the scene stays the same: each frame and the legend ask it.
    void FitColourScale();
    // How the faces are blended as the frame draws them: the drawing order's way, or by their opacity where
    // the colour scale's opacity follows the value.
    TFaceBlend FaceBlend() const;

    // A painter whose code faulted is dropped from the painter set (painter_faults.cpp); where it was active
    // the scene takes the default painter, and one message says so, shown outside frames and device calls.
    void PainterFailed(IBarPainter *painter);
    // The timer's work: the device made again for the active painter where it is still attached to a dropped
    // one, then the waiting messages. Put off while a frame draws.
    void ServePainterFailures();
    void ShowPainterMessages();
    static constexpr UINT_PTR kPainterFailureTimer = 0x43425846;

    // The form's state, grouped by what uses it; every field keeps its declared name.

    // The scene, with the form's one reference.
    TExtendedCubrix *SceneBuilder = nullptr;

    // The frames (render_frame.cpp, form_device.cpp, idle_frames.cpp); the render thread reads them through
    // FramesStopped and EfficientMode.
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
        // The drawing order, and the far-to-near order of the bars for the view in force.
        TDrawingOrder Order = TDrawingOrder::AsListed;
        TBarOrder Sorter;
        // The axes box over the bars (axes_box_command.cpp).
        TAxesBox Axes;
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
    // An arrow key turns the scene by kTurnStep; false for another key.
    bool TurnKey(WPARAM key);
    static constexpr float kTurnStep = 15.0f * 3.14159265f / 180.0f;
    void ViewFrom(TCamera::TPreset preset);
    // The menu's drawing order: set, and written to the registry value (drawing_order.cpp).
    void ChooseDrawingOrder(TDrawingOrder order);

    // The secondary windows open where the user left them, else beside the view (dialog_commands.cpp):
    // the window is put there unless it shows already; a modal one is shown and its place kept.
    void PlaceBeside(formlib::TForm *window);
    formlib::TModalResult ShowModalBeside(formlib::TForm *window);
    std::vector<formlib::TForm *> SecondaryWindows() const;

    // How the frame about to be drawn draws its bars, once the device's state is the frame's (render_frame.cpp):
    // the drawing order's sort, depth and edges, the blending the colour scale asks.
    TBarDrawing FrameDrawing();
    // The picture drawn off the screen at width by height into dc (picture_render.cpp), the axes box in it while
    // it shows, scale times as large as the view shows it; what failed, else 0. *labels gets where the box's
    // labels lie in the picture.
    HRESULT DrawPicture(int width, int height, int scale, HDC dc, std::vector<RECT> *labels);
    // What is drawn over the bars in a saved picture (picture_overlays.cpp), clear of labels where it can be;
    // scale: the picture's pixels per pixel of the view.
    void DrawPictureOverlays(formlib::TBitmap &picture, int scale, const std::vector<RECT> &labels);
    // The colour legend's distance from the picture's top and left edges, in pixels of the view.
    static constexpr int kPictureLegendMargin = 8;

    TWindowPlaces places_;

    TCamera camera_;
    TMenuKeyGuard menuKeys_;
    // What the camera's zooms ask of the scene, kept while it stays.
    TZoomLimits zoomLimits_;
    TDeviceSession device_;
    TPainterSet painters_;
    TValueUnits units_;
    // Counts the changes of the units and of the colour scale's fit: the legend follows them.
    uint32_t valueSettingsChanges_ = 0;
    // The colour scale's choices (ColourScaleMap, ColourScaleLog, ColourScaleOpacity), and the scene's value range as last found.
    struct {
        bool diverging = false, logarithmic = false, opacity = false;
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
