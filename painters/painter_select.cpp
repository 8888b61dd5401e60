/*
 * Fills the dialog from names fixed at construction and an index the caller sets before each
 * showing: FormShow, bound by name through the published-method table, moves them into the label
 * and the list box.
 */
#include "painters/painter_select.h"

#include <utility>

#include "forms/form_descs.h"

namespace {

formlib::TPublishedMethods PublishedMethods(TPainterSelectForm *f) {
    return {formlib::Publish("FormShow", f, &TPainterSelectForm::FormShow)};
}

}  // namespace

TPainterSelectForm::TPainterSelectForm(formlib::TComponent *Owner, std::vector<std::string> PainterNames)
    : formlib::TForm(Owner, PainterSelectFormDesc, PublishedMethods(this)), Names(std::move(PainterNames)) {
    PainterName = &Get<formlib::TLabel>("PainterName");
    PaintersList = &Get<formlib::TListBox>("PaintersList");
    OKButton = &Get<formlib::TButton>("OKButton");
    CancelButton = &Get<formlib::TButton>("CancelButton");
    // A double-click on a name chooses it, as OK does.
    PaintersList->OnDblClick = [this](formlib::TComponent *) { OKButton->Click(); };
    AfterConstruction();
}

void TPainterSelectForm::FormShow(formlib::TComponent *Sender) {
    // An index outside the names, such as -1, or 3 with three names, leaves the caption empty.
    const bool named = ActiveIndex >= 0 && static_cast<size_t>(ActiveIndex) < Names.size();
    PainterName->SetCaption(named ? Names[static_cast<size_t>(ActiveIndex)] : std::string());
    if (ListPending) {
        for (const std::string &name : Names) PaintersList->AddItem(name);
        ListPending = false;
    }
    // Comes after the fill: at the first showing the names are not in the list before it.
    PaintersList->SetItemIndex(ActiveIndex);
}
