/*
 * Builds the view's window, routes its messages and ends it in order. Construction makes the scene
 * first, then gives it a painter, hooks the camera to it and hands it to the dialogs that work on
 * it. From then on window messages enter through Dispatch, which sends them to the size and button
 * handlers, to the shared input path or to the form library, while menu clicks arrive through the
 * table of published methods. On destruction the render thread ends before the device it draws
 * with is closed.
 */
#include "view/main_form.h"

#include <string>
#include <vector>

#include "dialogs/bar_displayer.h"
#include "dialogs/clipping.h"
#include "dialogs/colour_legend.h"
#include "dialogs/coord_system.h"
#include "dialogs/exaggeration.h"
#include "dialogs/slice.h"
#include "dialogs/picture_size.h"
#include "dialogs/value_range.h"
#include "forms/form_descs.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "runtime/message.h"
#include "painters/painter_select.h"
#include "view/cursor_slots.h"
#include "view/render_thread.h"

namespace {

// Pairs each handler's name with its method for the form library. The size and mouse button
// handlers are absent because Dispatch calls them directly. The table is made for the base class's
// constructor, when the form's own members do not exist yet, so nothing here may read one through
// f.
formlib::TPublishedMethods PublishedMethods(TMainForm *f) {
    using formlib::Publish;
    return {
        Publish("FormDestroy", f, &TMainForm::FormDestroy),
        Publish("FormCreate", f, &TMainForm::FormCreate),
        Publish("FormMouseMove", f, &TMainForm::FormMouseMove),
        Publish("MenuTResetRotateClick", f, &TMainForm::MenuTResetRotateClick),
        Publish("MenuTResetAllTransformationsClick", f, &TMainForm::MenuTResetAllTransformationsClick),
        Publish("MenuSavescreenshotClick", f, &TMainForm::MenuSavescreenshotClick),
        Publish("ClipBarClick", f, &TMainForm::ClipBarClick),
        Publish("CoordSystemClick", f, &TMainForm::CoordSystemClick),
        Publish("FormKeyPress", f, &TMainForm::FormKeyPress),
        Publish("PaintBarClick", f, &TMainForm::PaintBarClick),
        Publish("FormHide", f, &TMainForm::FormHide),
        Publish("ShowSelInfoClick", f, &TMainForm::ShowSelInfoClick),
        Publish("MenuTFitToBarsClick", f, &TMainForm::MenuTFitToBarsClick),
        Publish("ColourLegendClick", f, &TMainForm::ColourLegendClick),
        Publish("ValueRangeClick", f, &TMainForm::ValueRangeClick),
        Publish("MenuTViewAboveClick", f, &TMainForm::MenuTViewAboveClick),
        Publish("MenuTViewNorthClick", f, &TMainForm::MenuTViewNorthClick),
        Publish("MenuTViewEastClick", f, &TMainForm::MenuTViewEastClick),
        Publish("MenuTViewSouthClick", f, &TMainForm::MenuTViewSouthClick),
        Publish("MenuTViewWestClick", f, &TMainForm::MenuTViewWestClick),
        Publish("OrderAsListedClick", f, &TMainForm::OrderAsListedClick),
        Publish("OrderFarToNearClick", f, &TMainForm::OrderFarToNearClick),
        Publish("OrderOpaqueClick", f, &TMainForm::OrderOpaqueClick),
        Publish("TrueProportionsClick", f, &TMainForm::TrueProportionsClick),
        Publish("ExaggerationClick", f, &TMainForm::ExaggerationClick),
        Publish("SliceBarsClick", f, &TMainForm::SliceBarsClick),
        Publish("AxesBoxClick", f, &TMainForm::AxesBoxClick),
        Publish("MenuSavePictureAtSizeClick", f, &TMainForm::MenuSavePictureAtSizeClick),
    };
}


}  // namespace

// The order of the steps matters: UseScenePainter dereferences SceneBuilder, so the scene comes
// before the painter choice, and the dialogs take both the scene and the loaded painters' names,
// so they come last.
TMainForm::TMainForm(formlib::TComponent *Owner) : TView(Owner, MainFormDesc, PublishedMethods(this)) {
    KeepsWindow = true;  // the device is bound to it
    FindComponents();
    Render.StopRendering = 0;
    SceneBuilder = CreateCubrix();
    ChooseStartPainter();
    // A negative result is a failed HRESULT; the user is told and the form is still built.
    if (D3DXBound() && Graphics.D3DXInitialize() < 0) ShowCubrixMessage("Failed to initialize D3DX");
    ResetViewState();
    MakeDialogs();
    // From here on FormSize acts on WM_SIZE; set earlier, it could queue a device rebuild for a
    // form whose scene or camera is not ready.
    MainFormConstructed = true;
    AfterConstruction();
    // A start painter that faulted in ChooseStartPainter has its message shown here, once the form
    // is complete.
    ShowPainterMessages();
}

// Made without an owner, so freeing the form falls to the caller, who sees it as a TView and needs
// no knowledge of this class.
TView *MakeMainForm() { return new TMainForm(nullptr); }

// Keeps the address of each component found by name; the fields borrow, and the destructor deletes
// none of them. The names are strings, so a component renamed in the form's description has to be
// renamed here too, without the compiler's help.
void TMainForm::FindComponents() {
    MainMenu = &Get<formlib::TMainMenu>("MainMenu");
    MenuTransform = &Get<formlib::TMenuItem>("MenuTransform");
    Settings = &Get<formlib::TMenuItem>("Settings");
    MenuTResetAllTransformations = &Get<formlib::TMenuItem>("MenuTResetAllTransformations");
    MenuTResetRotate = &Get<formlib::TMenuItem>("MenuTResetRotate");
    MenuFile = &Get<formlib::TMenuItem>("MenuFile");
    MenuSavescreenshot = &Get<formlib::TMenuItem>("MenuSavescreenshot");
    ScreenShotSaveDialog = &Get<formlib::TSaveDialog>("ScreenShotSaveDialog");
    ClipBar = &Get<formlib::TMenuItem>("ClipBar");
    CoordSystem = &Get<formlib::TMenuItem>("CoordSystem");
    PaintBar = &Get<formlib::TMenuItem>("PaintBar");
    ShowSelInfo = &Get<formlib::TMenuItem>("ShowSelInfo");
    MenuTFitToBars = &Get<formlib::TMenuItem>("MenuTFitToBars");
    ColourLegend = &Get<formlib::TMenuItem>("ColourLegend");
    ValueRange = &Get<formlib::TMenuItem>("ValueRange");
    MenuTViewAbove = &Get<formlib::TMenuItem>("MenuTViewAbove");
    MenuTViewNorth = &Get<formlib::TMenuItem>("MenuTViewNorth");
    MenuTViewEast = &Get<formlib::TMenuItem>("MenuTViewEast");
    MenuTViewSouth = &Get<formlib::TMenuItem>("MenuTViewSouth");
    MenuTViewWest = &Get<formlib::TMenuItem>("MenuTViewWest");
    DrawingOrder = &Get<formlib::TMenuItem>("DrawingOrder");
    OrderAsListed = &Get<formlib::TMenuItem>("OrderAsListed");
    OrderFarToNear = &Get<formlib::TMenuItem>("OrderFarToNear");
    OrderOpaque = &Get<formlib::TMenuItem>("OrderOpaque");
    // Matches Render.Order, which starts as AsListed.
    OrderAsListed->SetChecked(true);
    MenuTExaggeration = &Get<formlib::TMenuItem>("MenuTExaggeration");
    TrueProportions = &Get<formlib::TMenuItem>("TrueProportions");
    SliceBars = &Get<formlib::TMenuItem>("SliceBars");
    AxesBox = &Get<formlib::TMenuItem>("AxesBox");
    MenuSavePictureAtSize = &Get<formlib::TMenuItem>("MenuSavePictureAtSize");
}

// Load fills the painter set before the stored choice is looked up in it. Without a choice the
// scene's painter and Render.Drawing stay as they were made.
void TMainForm::ChooseStartPainter() {
    painters_.Load();
    if (IBarPainter *painter = painters_.LoadChoice()) UseScenePainter(painter);
}

// Gives the camera its two questions about the scene as callables. They read SceneBuilder when
// they are called, not now, and capture the form, which is sound because camera_ is a member and
// ends with it.
void TMainForm::ResetViewState() {
    // The camera starts as the identity view; a pan moves what lies at the drawn bars' depth.
    camera_.DrawnBounds = [this](float lo[3], float hi[3]) {
        return SceneBuilder && zoomLimits_.Bounds(*SceneBuilder, lo, hi);
    };
    // A zoom stops before the nearest drawn bar, and while a bar is still in sight.
    camera_.ZoomLimit = [this](const D3DMATRIX &toView, float rx, float ry, float from) {
        // Without a scene the answer is a default TZoomLimit.
        return SceneBuilder ? zoomLimits_.For(*SceneBuilder, toView, rx, ry, from) : TZoomLimit{};
    };
    Render.RenderThread = nullptr;
}

// The dialogs get this form as their owner, so no delete for them stands in the destructor.
// Names() needs the painter set that ChooseStartPainter loaded.
void TMainForm::MakeDialogs() {
    ClipForm = new TClipForm(this, SceneBuilder);
    CoordSystemDialog = new TCoordSystemDialog(this);
    PainterSelectForm = new TPainterSelectForm(this, painters_.Names());
    BarDisplayer = new TBarDisplayer(this);
    // The legend asks the form through two callables: a key that tells whether anything it shows
    // has changed, and the rows themselves, which may be refused during a frame.
    ColourLegendWindow = new TColourLegend(
        this, [this] { return LegendKey(); }, [this](std::vector<TLegendEntry> &entries) { return LegendEntries(entries); });
    ValueRangeForm = new TValueRangeForm(this, SceneBuilder);
    ExaggerationDialog = new TExaggerationForm(this);
    SliceForm = new TSliceForm(this, SceneBuilder);
    PictureSizeDialog = new TPictureSizeDialog(this);
}

TMainForm::~TMainForm() {
    // A form deleted without Free has its OnDestroy run here, while the state it ends is still alive.
    BeforeDestruction();
    // FormSize queues a RebuildDevice call that captures this form; left in the queue, it would
    // run on a destroyed object.
    formlib::ForgetAfterSynchronizedCalls(this);
    // The objects a session without a ready device keeps go with it; the secondary windows go with the
    // form's owned components.
}

// A case that returns without calling the base keeps the message from the default handling. The
// size and button handlers take their message by value, so what they write to it does not reach
// the sender; Input gets the original.
void TMainForm::Dispatch(formlib::TMessage &Message) {
    switch (Message.Msg) {
    case WM_SIZE: FormSize(Message); return;
    case WM_PAINT:
        // Painting takes the update region the efficient mode's next frame asks for: that frame is drawn now.
        Render.Idle.WantNext();
        formlib::TForm::Dispatch(Message);
        return;
    case WM_LBUTTONDOWN: FormLButtonDown(Message); return;
    case WM_LBUTTONUP: FormLButtonUp(Message); return;
    case WM_RBUTTONDOWN: FormRButtonDown(Message); return;
    case WM_RBUTTONUP: FormRButtonUp(Message); return;
    case WM_MBUTTONDOWN: FormMButtonDown(Message); return;
    case WM_MBUTTONUP: FormMButtonUp(Message); return;
    // The slice's PgUp and PgDn first; the wheel, the arrow keys and Alt's menu opening go through the input;
    // what it leaves, to the default.
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCOMMAND:
        // Tested for WM_KEYDOWN alone: with Alt held the key comes as WM_SYSKEYDOWN and goes
        // straight to Input.
        if (Message.Msg == WM_KEYDOWN && SliceKey(Message.WParam)) return;
        if (!Input(Message)) formlib::TForm::Dispatch(Message);
        return;
    case WM_TIMER:
        // Other timers' messages go on to the form library.
        if (Message.WParam == kPainterFailureTimer) {
            ServePainterFailures();
            return;
        }
        formlib::TForm::Dispatch(Message);
        return;
    default: formlib::TForm::Dispatch(Message);
    }
}

// Fills the cursor slots the view uses: three from files in CursorsFolder, while panning takes the
// system's four-way arrow and needs no file.
void TMainForm::FormCreate(formlib::TComponent *Sender) {
    const struct {
        const char *file;
        int slot;
    } cursors[] = {{"rotate.cur", crRotate}, {"zoom.cur", crZoom}, {"pick.cur", crPick}};
    for (const auto &c : cursors)
        formlib::Screen().SetCursor(c.slot, formlib::LoadCursorFile(FullPath(CursorsFolder + c.file)));
    formlib::Screen().SetCursor(crPan, LoadCursor(nullptr, IDC_SIZEALL));
}

void TMainForm::FormHide(formlib::TComponent *Sender) {
    // Where the user left the windows is kept for the next showing, in this call or a later one.
    places_.RememberAll();
    // The tests let a hide pass that comes before MakeDialogs has made these windows.
    if (BarDisplayer) BarDisplayer->Hide();
    if (ColourLegendWindow) ColourLegendWindow->Hide();
}

// The stop flag goes up first, as the render thread reads it on every pass; then the thread is
// deleted, and after that the device is closed, since a frame still running would draw with it.
// Close hands back a painter that faulted meanwhile, whose message the last line shows.
void TMainForm::FormDestroy(formlib::TComponent *Sender) {
    StopFrames();
    StopRenderThread();
    if (IBarPainter *faulted = device_.Close()) PainterFailed(faulted);
    if (D3DXBound()) Graphics.D3DXUninitialize();
    // The window goes with the form: what its timer would have shown is shown now.
    ShowPainterMessages();
}

// Hands the painter to the scene and decides how its bars are drawn. SceneBuilder must exist.
void TMainForm::UseScenePainter(IBarPainter *painter) {
    SceneBuilder->SetPainter(painter);
    bool faulted = false;
    Render.Drawing = BarDrawingFor(painter, false, &faulted);
    // Reported after Render.Drawing is assigned: PainterFailed may put the default painter in
    // place, and a later assignment would overwrite that painter's drawing with the faulted one's.
    if (faulted) PainterFailed(painter);
}
