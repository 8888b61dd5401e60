// The 3D view as the library's entry, the tests and the benchmark use it: a form with its published components
// and secondary windows, and the view's operations. The main form (view/main_form.h) implements it; its state
// stays its own.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <cstdint>

#include "formlib/formlib.h"
#include "bar_painter.h"
#include "scene/bar_order.h"
#include "scene/extended_cubrix.h"
#include "view/axes_box.h"
#include "view/camera.h"
#include "view/device_session.h"
#include "view/drawing_order.h"
#include "view/painter_set.h"

class TRenderThread;
class TClipForm;
class TValueRangeForm;
class TCoordSystemDialog;
class TPainterSelectForm;
class TBarDisplayer;
class TColourLegend;
class TExaggerationForm;
class TSliceForm;
class TPictureSizeDialog;

class TView : public formlib::TForm {
public:
    using formlib::TForm::TForm;

    // Published components, in their declared order; found in the form resource by the constructor.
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
    // The preset views: from above, from the north, east, south and west.
    formlib::TMenuItem *MenuTViewAbove = nullptr;
    formlib::TMenuItem *MenuTViewNorth = nullptr;
    formlib::TMenuItem *MenuTViewEast = nullptr;
    formlib::TMenuItem *MenuTViewSouth = nullptr;
    formlib::TMenuItem *MenuTViewWest = nullptr;
    formlib::TMenuItem *DrawingOrder = nullptr;
    formlib::TMenuItem *OrderAsListed = nullptr;
    formlib::TMenuItem *OrderFarToNear = nullptr;
    formlib::TMenuItem *OrderOpaque = nullptr;
    formlib::TMenuItem *MenuTExaggeration = nullptr;
    formlib::TMenuItem *TrueProportions = nullptr;
    formlib::TMenuItem *SliceBars = nullptr;
    formlib::TMenuItem *AxesBox = nullptr;
    formlib::TMenuItem *MenuSavePictureAtSize = nullptr;

    // The secondary windows, made by the constructor with the form as their owner, which frees them.
    TClipForm *ClipForm = nullptr;
    TCoordSystemDialog *CoordSystemDialog = nullptr;
    TPainterSelectForm *PainterSelectForm = nullptr;
    TBarDisplayer *BarDisplayer = nullptr;
    TValueRangeForm *ValueRangeForm = nullptr;
    TColourLegend *ColourLegendWindow = nullptr;
    TExaggerationForm *ExaggerationDialog = nullptr;
    TSliceForm *SliceForm = nullptr;
    TPictureSizeDialog *PictureSizeDialog = nullptr;

    // The scene the view draws (the form's scene builder).
    virtual TExtendedCubrix *Scene() const = 0;
    // The camera: the matrices and what the mouse does to them; each frame takes its world transform.
    virtual TCamera &Camera() = 0;
    // The device and the painters as they are, for reading.
    virtual const TDeviceSession &DeviceSession() const = 0;
    virtual const TPainterSet &PainterSet() const = 0;
    // The painter set's active painter, or null when there is no such entry.
    virtual IBarPainter *ActivePainter() const = 0;
    // True from the end of the constructor on.
    virtual bool Constructed() const = 0;
    // The cursor of each navigation mode.
    static int16_t CursorFor(TCamera::TMode mode);

    // Ends what the mouse does, as a release would.
    virtual void StopNavigation() = 0;
    // The fit that centres the drawn bars and shows them all at the present rotation; zoom and pan are undone.
    virtual void FitToBars() = 0;
    // True proportions and the vertical exaggeration for the coming frames (the registry's values at each
    // call); a fit in use is made again for them.
    virtual void SetProportions(bool trueAspect, double exaggeration) = 0;

    // The device made (again) for the active painter; a painter that faults on its way in is dropped and the
    // device is made for the default painter.
    virtual void SetUpDevice() = 0;
    virtual void TearDownDevice() = 0;
    virtual void ActivatePainter(int32_t Index) = 0;
    // The scene's painter, and the decisions that follow from which painter it is.
    virtual void UseScenePainter(IBarPainter *painter) = 0;
    // Puts a surface in the place of the primary one, which the caller keeps: a wrapper that watches or fails
    // the copies to the screen. Returns the surface it replaced.
    virtual IDirectDrawSurface7 *ReplacePrimarySurface(IDirectDrawSurface7 *surface) = 0;

    // The frames. The drawing mode for the coming frames; a new mode draws its first frame whatever else
    // stayed the same.
    virtual void SetDrawingMode(bool efficient) = 0;
    // Whether the efficient mode is in use; read by the render thread at every pass, without a lock.
    virtual bool EfficientMode() const = 0;
    // The drawing order for the coming frames, checked in the menu; the device is made again where the opaque
    // order comes or goes. DrawingOrderInForce says which; BarOrder is the far-to-near order of the bars for
    // the view in force.
    virtual void SetDrawingOrder(TDrawingOrder order) = 0;
    virtual TDrawingOrder DrawingOrderInForce() const = 0;
    virtual const TBarOrder &BarOrder() const = 0;
    // Values in their units and the colour scale's choices, read from the registry (at every call of the
    // export); the information window, the value range dialog and the legend follow.
    virtual void ReadValueSettings() = 0;
    // The render thread running now, null when none runs; the same object while the same thread runs.
    virtual const TRenderThread *CurrentRenderThread() const = 0;
    // A new render thread for the form, running at once, in place of one that runs; StopRenderThread: the
    // render thread stopped and gone.
    virtual void StartRenderThread() = 0;
    virtual void StopRenderThread() = 0;
    // No frame draws any more, also from a frame request that is already waiting; FramesStopped says so.
    virtual void StopFrames() = 0;
    virtual bool FramesStopped() const = 0;
    // One frame drawn now, as the render thread asks for it: E_FAIL without drawing while the device is not
    // ready, the frames are stopped or a frame draws.
    virtual HRESULT DrawFrame() = 0;
    // True while a frame draws.
    virtual bool InFrame() const = 0;
    // How long the last frame drawn in the efficient mode took, in milliseconds. ForgetLastFrameTime makes it
    // kNoFrameTime until the next such frame ends (the efficient mode's periodic redraw waits for that one).
    virtual DWORD LastFrameMs() const = 0;
    virtual void ForgetLastFrameTime() = 0;
    static constexpr DWORD kNoFrameTime = MAXDWORD;

    // The axes box over the bars for the coming frames (its menu item checked to match), and the layout the last
    // frame drew (not shown while it is off).
    virtual void SetAxesBox(bool shown) = 0;
    virtual bool AxesBoxShown() const = 0;
    virtual const TAxesBoxLayout &LastAxesBox() const = 0;
};

// A new main form, hidden and without an owner, as the library's attach makes it; the caller frees it.
TView *MakeMainForm();
