#include "view/main_form.h"

#include <string>
#include <vector>

#include "dialogs/bar_displayer.h"
#include "dialogs/clipping.h"
#include "dialogs/coord_system.h"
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
#include "view/world_transform.h"

TMainForm *MainForm = nullptr;
int32_t MainFormConstructed = 0;
TClipForm *ClipForm = nullptr;
TCoordSystemDialog *CoordSystemDialog = nullptr;
TPainterSelectForm *PainterSelectForm = nullptr;
TBarDisplayer *BarDisplayer = nullptr;

namespace {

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

    StopRendering = 0;
    DeviceReady = 0;
    SceneBuilder = CreateCubrix();
    GetPainters(PainterArray, PainterCount);

    // Each name is read once, here; a painter whose GetName faults is dropped before it is offered.
    std::vector<IBarPainter *> nameless;
    for (uint32_t i = 0; i < PainterCount; ++i) {
        std::string name;
        if (!CallGetName(PainterArray[i], name) && !PainterHasFailed(PainterArray[i])) {
            FailedPainters.push_back(PainterArray[i]);
            nameless.push_back(PainterArray[i]);
        }
        PainterNames.push_back(name);
    }
    for (IBarPainter *painter : nameless) PendingPainterMessages.push_back(PainterFailedText(painter, false));
    const std::string stored = StoredPainterName();
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < PainterCount; ++i) {
        if (!PainterHasFailed(PainterArray[i]) && lstrcmpA(PainterNames[i].c_str(), stored.c_str()) == 0) {
            chosen = i;
            break;
        }
    }
    ActivePainterIndex = static_cast<int32_t>(chosen);
    if (PainterCount > 0) SceneBuilder->SetPainter(PainterArray[chosen]);

    if (D3DXBound() && Graphics.D3DXInitialize() < 0) ShowCubrixMessage("Failed to initialize D3DX");
    SetIdentity(&DragRotation);
    SetIdentity(&DragStartRotation);
    for (D3DMATRIX *m : {&RotationMatrix, &ZoomMatrix, &RotationStep, &ZoomStep, &CoordSystemMatrix, &WorldMatrix})
        SetIdentity(m);

    FirstSetupPending = 1;
    RenderThread = nullptr;
    NavMode = Idle;
    IdleCursor = formlib::crArrow;
    RotateCursor = crRotate;
    ZoomCursor = crZoom;
    PickCursor = crPick;
    NavScale = 1.0f;

    ClipForm = new TClipForm(this, SceneBuilder);
    CoordSystemDialog = new TCoordSystemDialog(this);
    PainterSelectForm = new TPainterSelectForm(this, PainterNames);
    BarDisplayer = new TBarDisplayer(this);

    MainFormConstructed = 1;
    AfterConstruction();
    ShowPainterMessages();
}

TMainForm::~TMainForm() {
    // The secondary windows go with the form's owned components.
    ClipForm = nullptr;
    CoordSystemDialog = nullptr;
    PainterSelectForm = nullptr;
    BarDisplayer = nullptr;
    if (MainForm == this) MainForm = nullptr;
}

void TMainForm::Dispatch(formlib::TMessage &Message) {
    switch (Message.Msg) {
    case WM_SIZE: FormSize(Message); return;
    case WM_LBUTTONDOWN: FormLButtonDown(Message); return;
    case WM_LBUTTONUP: FormLButtonUp(Message); return;
    case WM_RBUTTONDOWN: FormRButtonDown(Message); return;
    case WM_RBUTTONUP: FormRButtonUp(Message); return;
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
        formlib::Screen().SetCursor(c.slot, LoadCursorFromFileW(FullPath(CursorsFolder + c.file).c_str()));
}

void TMainForm::FormHide(formlib::TComponent *Sender) {
    if (BarDisplayer) BarDisplayer->Hide();
}

void TMainForm::FormDestroy(formlib::TComponent *Sender) {
    StopRendering = 1;
    if (RenderThread) {
        delete RenderThread;
        RenderThread = nullptr;
    }
    if (DeviceReady == 1) {
        DeviceReady = 0;
        DetachPainter();
        // Before the release: the DirectDraw object must come down to no references.
        CopyFence.Release();
        if (ReleaseEnvironment(&DirectDrawObject, &Direct3DObject, &PrimarySurface, &Device, &BackSurface) < 0)
            ShowCubrixMessage("Unable to cleanup 3D Environment");
    }
    DeviceReady = 0;
    if (D3DXBound()) Graphics.D3DXUninitialize();
    // The window goes with the form: what its timer would have shown is shown now.
    ShowPainterMessages();
}

IBarPainter *TMainForm::ActivePainter() const {
    if (PainterArray == nullptr || ActivePainterIndex < 0 ||
        static_cast<uint32_t>(ActivePainterIndex) >= PainterCount)
        return nullptr;
    return PainterArray[ActivePainterIndex];
}
