// Ownership of components: an owner deletes what it owns.
#include <algorithm>

#include "formlib/formlib.h"

namespace formlib {

TComponent::TComponent(TComponent *owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        auto &list = owner_->owned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TComponent::DestroyComponents() {
    // Each destructor takes itself off the list.
    while (!owned_.empty()) Free(owned_.back());
}

void Free(TComponent *component) {
    if (!component) return;
    component->BeforeDestruction();
    delete component;
}

TComponent *TComponent::FindComponent(const std::string &name) const {
    for (TComponent *c : owned_)
        if (lstrcmpiA(c->Name().c_str(), name.c_str()) == 0) return c;
    return nullptr;
}

}  // namespace formlib
