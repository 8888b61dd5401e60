// The texts the windows show for values in their units.
#pragma once
#include <cstdint>
#include <string>

#include "scene/value_units.h"

// The value as the windows show it: the integer while the units are off; else the physical value in the
// fewest significant digits that lead back to the same integer, then the unit ("0.25 S/m").
std::string ValueText(const TValueUnits &units, int32_t v, char sep);
// The number alone, as an edit holds it (no unit).
std::string ValueNumberText(const TValueUnits &units, int32_t v, char sep);
// A position between steps (a range's end), physical while the units are on, in the given significant digits.
std::string PositionText(const TValueUnits &units, double v, char sep, int digits);
