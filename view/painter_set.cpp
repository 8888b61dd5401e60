/*
 * Builds one list of painters with their names and tracks which is active and which have faulted.
 * Load fills the list and has to run before LoadChoice, which matches the stored name against the
 * names read then. Load and Drop queue a message for each painter they drop, and TakeMessage hands
 * these out oldest first.
 */
#include "view/painter_set.h"

#include <windows.h>

#include "cubrix.h"
#include "formlib/formlib.h"
#include "painters/colour_scale_painter.h"
#include "painters/painter_calls.h"
#include "painters/painter_registry.h"
#include "runtime/folders.h"

namespace {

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

void TPainterSet::Load() {
    IBarPainter **registered = nullptr;
    uint32_t registeredCount = 0;
    GetPainters(registered, registeredCount);
    // The colour scale comes after the registry's painters, so theirs keep their places in the list.
    IBarPainter *scale = ColourScalePainter();
    count_ = registeredCount + (scale ? 1 : 0);
    array_ = new IBarPainter *[count_];
    for (uint32_t i = 0; i < registeredCount; ++i) array_[i] = registered[i];
    if (scale) array_[registeredCount] = scale;
    // Only the registry's pointer array is freed here; array_ goes on pointing at the same
    // painters.
    delete[] registered;
    std::vector<IBarPainter *> nameless;
    for (uint32_t i = 0; i < count_; ++i) {
        std::string name;
        // A painter listed twice is dropped once. Drop itself would not do here: active_ is still
        // 0, so it would report entry 0 as replaced.
        if (!CallGetName(array_[i], name) && !Dropped(array_[i])) {
            dropped_.push_back(array_[i]);
            nameless.push_back(array_[i]);
        }
        // Pushed for a faulted painter too, so that names_[i] keeps belonging to array_[i].
        names_.push_back(name);
    }
    // Made only after the loop, because FailedText looks up the label in names_, which has no
    // entry for a painter until its turn is over.
    for (IBarPainter *painter : nameless) messages_.push_back(FailedText(painter, false));
}

IBarPainter *TPainterSet::Painter(int32_t i) const {
    if (array_ == nullptr || i < 0 || static_cast<uint32_t>(i) >= count_) return nullptr;
    return array_[i];
}

IBarPainter *TPainterSet::LoadChoice() {
    const std::string stored = StoredPainterName();
    // Index 0 stands when no name matches; with an empty list Active() then returns null.
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < count_; ++i) {
        if (!Dropped(array_[i]) && lstrcmpA(names_[i].c_str(), stored.c_str()) == 0) {
            chosen = i;
            break;
        }
    }
    active_ = static_cast<int32_t>(chosen);
    return Active();
}

bool TPainterSet::SaveChoice() const {
    std::string name;
    // The name is read before the registry is opened, so a fault leaves the stored value as it
    // was.
    if (!CallGetName(Active(), name)) return false;
    formlib::TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    registry.OpenKey(RegistryKey, false);
    registry.WriteString(CUBRIX_ACTIVE_PAINTER_VALUE, name);
    return true;
}

bool TPainterSet::Dropped(const IBarPainter *painter) const {
    for (const IBarPainter *failed : dropped_)
        if (failed == painter) return true;
    return false;
}

TDropOutcome TPainterSet::Drop(IBarPainter *painter) {
    if (!painter || Dropped(painter)) return TDropOutcome::AlreadyDropped;
    dropped_.push_back(painter);
    // Compared before active_ changes, since Active() depends on it.
    const bool replaced = painter == Active();
    if (replaced) active_ = 0;
    messages_.push_back(FailedText(painter, replaced));
    return replaced ? TDropOutcome::Replaced : TDropOutcome::Dropped;
}

std::string TPainterSet::FailedText(const IBarPainter *painter, bool replaced) const {
    std::string label;
    for (uint32_t i = 0; i < count_ && i < names_.size(); ++i)
        if (array_[i] == painter) {
            label = names_[i];
            // Without a name of its own, a painter is known by its library, else by its place in the list.
            if (label.empty()) label = PainterLibraryName(array_[i]);
            // A third entry with neither name nor library is shown as "#2", counting from 0.
            if (label.empty()) label = "#" + std::to_string(i);
            break;
        }
    return "Painter \"" + label + "\" failed and " +
           (replaced ? "was replaced by the default painter" : "is not used any more");
}

bool TPainterSet::TakeMessage(std::string &text) {
    if (messages_.empty()) return false;
    text = messages_.front();
    messages_.erase(messages_.begin());
    return true;
}
