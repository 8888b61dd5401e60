// A thread's floating-point settings (the x87 control word and SSE's MXCSR) and the library's own. The
// library works with every exception masked at double precision; whoever enters it keeps theirs.
#pragma once
#include <cstdint>

namespace formlib {

struct FpSettings {
    uint16_t x87Control = 0;
    uint32_t sseControl = 0;  // MXCSR, its exception flags included
};

// This thread's settings now.
FpSettings CurrentFpSettings() noexcept;
// The library's settings on this thread (x87 0x027F, MXCSR 0x1F80), with no exception flag set.
void UseLibraryFpSettings() noexcept;
// Settings taken before, back: MXCSR as it was, and no x87 exception flag (one left under an unmasked
// control word would trap at the next x87 instruction of whoever runs on).
void RestoreFpSettings(const FpSettings &settings) noexcept;

// Puts this thread's settings back as they were when it was made, whatever ran in between.
class FpSettingsKeeper {
public:
    FpSettingsKeeper() noexcept : saved_(CurrentFpSettings()) {}
    ~FpSettingsKeeper() { RestoreFpSettings(saved_); }
    FpSettingsKeeper(const FpSettingsKeeper &) = delete;
    FpSettingsKeeper &operator=(const FpSettingsKeeper &) = delete;

private:
    FpSettings saved_;
};

// For an entry of a thread the library does not own (the attach, the export, a window procedure): the
// library's settings inside, the caller's again on the way out.
class LibraryFpScope : public FpSettingsKeeper {
public:
    LibraryFpScope() noexcept { UseLibraryFpSettings(); }
};

}  // namespace formlib
