// The painters the view offers: the registry's list with each name read once, the active one, those dropped
// for a fault in their code with the messages about them not yet shown, and the choice stored in the
// registry. It calls no device and no form: what a drop means for them is told by Drop's outcome.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bar_painter.h"

// What Drop did: the painter was dropped before (nothing to do); it is dropped (a message waits); it was the
// active one and the default painter is active now (the scene and the device follow it).
enum class TDropOutcome { AlreadyDropped, Dropped, Replaced };

class TPainterSet {
public:
    // The registry's painters, then the built-in colour scale, each name read once; a painter whose GetName faults is dropped before it is
    // offered (a message waits).
    void Load();
    uint32_t PainterCount() const { return count_; }
    // Entry i of the list (entry 0 the default painter), null past its end.
    IBarPainter *Painter(int32_t i) const;
    const std::vector<std::string> &Names() const { return names_; }
    int32_t ActivePainterIndex() const { return active_; }
    // The active entry, null when there is no such entry.
    IBarPainter *Active() const { return Painter(active_); }
    void SetActive(int32_t index) { active_ = index; }

    // The stored choice: the first painter not dropped whose name is the stored one (upper and lower case
    // apart), else the default painter. Returns the painter now active, null without painters.
    IBarPainter *LoadChoice();
    // Stores the active painter's name, read from it now; false when that call faulted (nothing is stored).
    // A missing product key raises.
    bool SaveChoice() const;

    // A dropped painter is not called again while the process runs (what its code left behind is not known);
    // the default painter takes its place where it was active. The stored choice stays.
    TDropOutcome Drop(IBarPainter *painter);
    bool Dropped(const IBarPainter *painter) const;
    // The message for a dropped painter: replaced (by the default painter, where it was active) or not used.
    std::string FailedText(const IBarPainter *painter, bool replaced) const;
    // The oldest message not shown yet, taken out; false when none waits.
    bool TakeMessage(std::string &text);

private:
    IBarPainter **array_ = nullptr;
    uint32_t count_ = 0;
    int32_t active_ = 0;
    std::vector<std::string> names_;
    std::vector<const IBarPainter *> dropped_;
    std::vector<std::string> messages_;
};
