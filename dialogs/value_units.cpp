/*
 * Turns a bar's integer value, or a position between steps, into the text shown for it in the
 * units in force. ValueText is ValueNumberText with the unit added.
 */
#include "dialogs/value_units.h"

#include <cmath>

#include "formlib/number_text.h"

std::string ValueNumberText(const TValueUnits &units, int32_t v, char sep) {
    if (!units.on) return std::to_string(v);
    const double physical = units.Physical(v);
    // An infinity or NaN has no digits to shorten, so it skips the search.
    if (!std::isfinite(physical)) return formlib::number_text::FloatToText(physical, sep);
    for (int digits = 1; digits < 17; ++digits) {
        const std::string text = formlib::number_text::FloatToText(physical, sep, digits);
        double back = 0;
        if (formlib::number_text::TextToFloat(text, sep, back) && CubrixEncodeValue(&units.mapping, back) == v)
            return text;
    }
    // Reached when no shorter text encodes to v; 17 digits identify any finite double exactly.
    return formlib::number_text::FloatToText(physical, sep, 17);
}

std::string ValueText(const TValueUnits &units, int32_t v, char sep) {
    return ValueNumberText(units, v, sep) + units.UnitSuffix();
}

std::string PositionText(const TValueUnits &units, double v, char sep, int digits) {
    return formlib::number_text::FloatToText(units.Physical(v), sep, digits);
}
