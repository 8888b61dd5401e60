#include "view/drawing_order.h"

#include "runtime/folders.h"
#include "view/main_form.h"

TDrawingOrder ReadDrawingOrder() {
    switch (ReadProductNumber(CUBRIX_DRAWING_ORDER_VALUE)) {
    case CUBRIX_ORDER_FAR_TO_NEAR: return TDrawingOrder::FarToNear;
    case CUBRIX_ORDER_OPAQUE: return TDrawingOrder::Opaque;
    default: return TDrawingOrder::AsListed;
    }
}

void TMainForm::SetDrawingOrder(TDrawingOrder order) {
    const bool depthBefore = Render.Order == TDrawingOrder::Opaque;
    Render.Order = order;
    OrderAsListed->SetChecked(order == TDrawingOrder::AsListed);
    OrderFarToNear->SetChecked(order == TDrawingOrder::FarToNear);
    OrderOpaque->SetChecked(order == TDrawingOrder::Opaque);
    Render.Idle.WantNext();
    // Only the opaque order has a depth buffer: a device made for the other kind is made again.
    if ((order == TDrawingOrder::Opaque) != depthBefore && device_.DeviceReady()) {
        TearDownDevice();
        SetUpDevice();
    }
}

void TMainForm::ChooseDrawingOrder(TDrawingOrder order) {
    SetDrawingOrder(order);
    // Remembered as the painter is; a missing product key makes the write raise, which the menu command's
    // error report shows.
    formlib::TRegistry registry;
    registry.OpenKey(RegistryKey, false);
    registry.WriteDword(CUBRIX_DRAWING_ORDER_VALUE, static_cast<DWORD>(order));
}

void TMainForm::OrderAsListedClick(formlib::TComponent *Sender) { ChooseDrawingOrder(TDrawingOrder::AsListed); }
void TMainForm::OrderFarToNearClick(formlib::TComponent *Sender) { ChooseDrawingOrder(TDrawingOrder::FarToNear); }
void TMainForm::OrderOpaqueClick(formlib::TComponent *Sender) { ChooseDrawingOrder(TDrawingOrder::Opaque); }
