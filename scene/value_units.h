// Values in their units: the mapping from the bar's integer value to a physical value with its unit, as the
// host has chosen it. Off, the windows show the bare integers.
#pragma once
#include <string>

#include "cubrix_values.h"

struct TValueUnits {
    bool on = false;
    CubrixValueMapping mapping{1.0, 0.0, 0};
    std::string unit;  // in the ANSI code page, as the windows show it

    bool operator==(const TValueUnits &o) const {
        return on == o.on && (!on || (mapping.scale == o.mapping.scale && mapping.offset == o.mapping.offset &&
                                      mapping.log10 == o.mapping.log10 && unit == o.unit));
    }
    bool operator!=(const TValueUnits &o) const { return !(*this == o); }

    // The physical value of integer scale position v (v itself while off).
    double Physical(double v) const { return on ? CubrixPhysicalValue(&mapping, v) : v; }
    // The integer scale position of a physical value, unrounded; NaN where it has none.
    double Position(double physical) const { return on ? CubrixValuePosition(&mapping, physical) : physical; }
    // " S/m", or nothing without a unit or while off.
    std::string UnitSuffix() const { return on && !unit.empty() ? " " + unit : std::string(); }
};
