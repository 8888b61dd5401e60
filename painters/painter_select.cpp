#include "painters/painter_select.h"

#include "forms/form_descs.h"
#include "module/folders.h"
#include "view/main_form.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TPainterSelectForm *f) {
    return {{"FormShow", [f](formlib::TComponent *sender) { f->FormShow(sender); }, nullptr, nullptr}};
}

// A plug-in that hands back no name is listed (and stored) with an empty one.
std::string NameOf(IBarPainter *painter) {
    const char *name = painter ? painter->GetName() : nullptr;
    return name ? name : "";
}

}  // namespace

TPainterSelectForm::TPainterSelectForm(formlib::TComponent *Owner)
    : formlib::TForm(Owner, PainterSelectFormDesc, PublishedMethods(this)) {
    PainterName = &Get<formlib::TLabel>("PainterName");
    PaintersList = &Get<formlib::TListBox>("PaintersList");
    OKButton = &Get<formlib::TButton>("OKButton");
    CancelButton = &Get<formlib::TButton>("CancelButton");
    // A double-click on a name chooses it, as OK does.
    PaintersList->OnDblClick = [this](formlib::TComponent *) { OKButton->Click(); };
    AfterConstruction();
}

TMainForm *TPainterSelectForm::View() const {
    if (auto *owner = dynamic_cast<TMainForm *>(Owner())) return owner;
    return MainForm;
}

void TPainterSelectForm::FormShow(formlib::TComponent *Sender) {
    TMainForm *view = View();
    if (!view) return;
    PainterName->SetCaption(NameOf(view->ActivePainter()));
    if (ListPending) {
        for (uint32_t i = 0; i < view->PainterCount; ++i) PaintersList->AddItem(NameOf(view->PainterArray[i]));
        ListPending = false;
    }
    PaintersList->SetItemIndex(view->ActivePainterIndex);
}

void TMainForm::PaintBarClick(formlib::TComponent *Sender) {
    if (!PainterSelectForm || PainterSelectForm->ShowModal() != formlib::mrOk) return;
    const int32_t index = PainterSelectForm->PaintersList->ItemIndex();
    // A list that somehow lost its selection names no painter: nothing to activate.
    if (index < 0 || static_cast<uint32_t>(index) >= PainterCount) return;
    ActivatePainter(index);
}

void TMainForm::ActivatePainter(int32_t Index) {
    if (DeviceReady == 1) TearDownDevice();
    DeviceReady = 0;
    ActivePainterIndex = Index;
    if (IBarPainter *painter = ActivePainter()) SceneBuilder->SetPainter(painter);
    SetUpDevice();

    // A missing product key makes WriteString raise; the menu command's error report shows it.
    formlib::TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    registry.OpenKey(RegistryKey, false);
    registry.WriteString("ActivePainter", NameOf(ActivePainter()));
}
