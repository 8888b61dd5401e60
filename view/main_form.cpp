#include "view/main_form.h"

#include <string>
#include <vector>

#include "dialogs/bar_displayer.h"
#include "dialogs/clipping.h"
#include "dialogs/colour_legend.h"
#include "dialogs/coord_system.h"
#include "dialogs/value_range.h"
#include "forms/form_descs.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "runtime/message.h"
#include "painters/painter_calls.h"
#include "painters/painter_registry.h"
#include "painters/painter_select.h"
#include "view/cursor_slots.h"
#include "view/d3d_init.h"
#include "view/render_thread.h"

TMainForm *MainForm = nullptr;
int32_t MainFormConstructed = 0;
TClipForm *ClipForm = nullptr;
TValueRangeForm *ValueRangeForm = nullptr;
TCoordSystemDialog *CoordSystemDialog = nullptr;
TPainterSelectForm *PainterSelectForm = nullptr;
TBarDisplayer *BarDisplayer = nullptr;
TColourLegend *ColourLegendWindow = nullptr;

namespace {

formlib::TPublishedMethods PublishedMethods(TMainForm *f) {
    using formlib::Publish;
    return {
        Publish("FormDestroy", f, &TMainForm::FormDestroy),
        Publish("FormCreate", f, &TMainForm::FormCreate),
        Publish("MenuTResetRotateClick", f, &TMainForm::MenuTResetRotateClick),
        Publish("MenuTResetAllTransformationsClick", f, &TMainForm::MenuTResetAllTransformationsClick),
        Publish("MenuSavescreenshotClick", f, &TMainForm::MenuSavescreenshotClick),
        Publish("ClipBarClick", f, &TMainForm::ClipBarClick),
        Publish("CoordSystemClick", f, &TMainForm::CoordSystemClick),
        Publish("PaintBarClick", f, &TMainForm::PaintBarClick),
        Publish("FormHide", f, &TMainForm::FormHide),
        Publish("ShowSelInfoClick", f, &TMainForm::ShowSelInfoClick),
        Publish("MenuTFitToBarsClick", f, &TMainForm::MenuTFitToBarsClick),
        Publish("ColourLegendClick", f, &TMainForm::ColourLegendClick),
        Publish("ValueRangeClick", f, &TMainForm::ValueRangeClick),
    };
}


// The stored painter name; a value of another type than a string counts as none.
std::string StoredPainterName() {
    formlib::TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    std::string name;
    if (registry.OpenKeyReadOnly(RegistryKey)) {
        try {
            name = registry.ReadString(CUBRIX_ACTIVE_PAINTER_VALUE);
        } catch (const formlib::ERegistryException &) {
            name.clear();
        }
    }
    registry.CloseKey();
    return name;
}

}  // namespace

TMainForm::TMainForm(formlib::TComponent *Owner) : formlib::TForm(Owner, MainFormDesc, PublishedMethods(this)) {
    KeepsWindow = true;  // the device is bound to it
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

    Render.StopRendering = 0;
    D3D.DeviceReady = 0;
    SceneBuilder = CreateCubrix();
    GetPainters(Painters.PainterArray, Painters.PainterCount);

    // Each name is read once, here; a painter whose GetName faults is dropped before it is offered.
    std::vector<IBarPainter *> nameless;
    for (uint32_t i = 0; i < Painters.PainterCount; ++i) {
        std::string name;
        if (!CallGetName(Painters.PainterArray[i], name) && !PainterHasFailed(Painters.PainterArray[i])) {
            Painters.FailedPainters.push_back(Painters.PainterArray[i]);
            nameless.push_back(Painters.PainterArray[i]);
        }
        Painters.PainterNames.push_back(name);
    }
    for (IBarPainter *painter : nameless) Painters.PendingPainterMessages.push_back(PainterFailedText(painter, false));
    const std::string stored = StoredPainterName();
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < Painters.PainterCount; ++i) {
        if (!PainterHasFailed(Painters.PainterArray[i]) &&
            lstrcmpA(Painters.PainterNames[i].c_str(), stored.c_str()) == 0) {
            chosen = i;
            break;
        }
    }
    Painters.ActivePainterIndex = static_cast<int32_t>(chosen);
    if (Painters.PainterCount > 0) UseScenePainter(Painters.PainterArray[chosen]);

    if (D3DXBound() && Graphics.D3DXInitialize() < 0) ShowCubrixMessage("Failed to initialize D3DX");
    camera_.DrawnBounds = [this](float lo[3], float hi[3]) {
        return SceneBuilder && SceneBuilder->DrawnBounds(lo, hi);
    };

    D3D.FirstSetupPending = 1;
    Render.RenderThread = nullptr;

    ClipForm = new TClipForm(this, SceneBuilder);
    CoordSystemDialog = new TCoordSystemDialog(this);
    PainterSelectForm = new TPainterSelectForm(this, Painters.PainterNames);
    BarDisplayer = new TBarDisplayer(this);
    ColourLegendWindow = new TColourLegend(
        this, [this] { return LegendKey(); }, [this](std::vector<TLegendEntry> &entries) { return LegendEntries(entries); });
    ValueRangeForm = new TValueRangeForm(this, SceneBuilder);

    MainFormConstructed = 1;
    AfterConstruction();
    ShowPainterMessages();
}

TMainForm::~TMainForm() {
    // A form deleted without Free has its OnDestroy run here, while the state it ends is still alive.
    BeforeDestruction();
    formlib::ForgetAfterSynchronizedCalls(this);
    // A form destroyed without a ready device still holds the objects kept for a restoration. The library
    // never destroys its form; a program that does must not end with them alive.
    if (D3D.DeviceReady == 0) {
        if (D3D.Direct3DObject) D3D.Direct3DObject->Release();
        if (D3D.DirectDrawObject) D3D.DirectDrawObject->Release();
        D3D.Direct3DObject = nullptr;
        D3D.DirectDrawObject = nullptr;
    }
    // The secondary windows go with the form's owned components.
    ClipForm = nullptr;
    CoordSystemDialog = nullptr;
    PainterSelectForm = nullptr;
    BarDisplayer = nullptr;
    ColourLegendWindow = nullptr;
    ValueRangeForm = nullptr;
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::Dispatch(formlib::TMessage &Message) {
    switch (Message.Msg) {
    case WM_SIZE: FormSize(Message); return;
    case WM_PAINT:
        // Painting takes the update region the efficient mode's next frame asks for: that frame is drawn now.
        Render.Idle.WantNext();
        formlib::TForm::Dispatch(Message);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: Input(Message); return;
    case WM_MOUSEMOVE:
    case WM_CHAR:
        // The form library still has its events and a typed key's default handling; the form binds none.
        Input(Message);
        formlib::TForm::Dispatch(Message);
        return;
    case WM_TIMER:
        if (Message.WParam == kPainterFailureTimer) {
            ServePainterFailures();
            return;
        }
        formlib::TForm::Dispatch(Message);
        return;
    default: formlib::TForm::Dispatch(Message);
    }
}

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
    if (BarDisplayer) BarDisplayer->Hide();
    if (ColourLegendWindow) ColourLegendWindow->Hide();
}

void TMainForm::FormDestroy(formlib::TComponent *Sender) {
    StopFrames();
    StopRenderThread();
    if (D3D.DeviceReady == 1) {
        D3D.DeviceReady = 0;
        DetachPainter();
        // Before the release: the DirectDraw object must come down to no references, and the kept lists'
        // vertex buffers hold some.
        Render.Lists.Forget();
        D3D.CopyFence.Release();
        if (ReleaseEnvironment(&D3D.DirectDrawObject, &D3D.Direct3DObject, &D3D.PrimarySurface, &D3D.Device,
                               &D3D.BackSurface) < 0)
            ShowCubrixMessage("Unable to cleanup 3D Environment");
    }
    D3D.DeviceReady = 0;
    if (D3DXBound()) Graphics.D3DXUninitialize();
    // The window goes with the form: what its timer would have shown is shown now.
    ShowPainterMessages();
}

void TMainForm::UseScenePainter(IBarPainter *painter) {
    SceneBuilder->SetPainter(painter);
    bool faulted = false;
    Painters.Drawing = BarDrawingFor(painter, false, &faulted);
    if (faulted) PainterFailed(painter);
}

IBarPainter *TMainForm::ActivePainter() const {
    if (Painters.PainterArray == nullptr || Painters.ActivePainterIndex < 0 ||
        static_cast<uint32_t>(Painters.ActivePainterIndex) >= Painters.PainterCount)
        return nullptr;
    return Painters.PainterArray[Painters.ActivePainterIndex];
}
