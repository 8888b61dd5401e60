// Text to number and number to text, with the user's decimal separator.
#include "formlib/formlib.h"
#include "formlib/number_text.h"

namespace formlib {

char DecimalSeparator() {
    char buf[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 1) return buf[0];
    return '.';
}

double StrToFloat(const std::string &text) {
    double value = 0;
    if (number_text::TextToFloat(text, DecimalSeparator(), value)) return value;
    throw EConvertError("'" + number_text::ShortPrinted(text) + "' is not a valid floating point value");
}

std::string FloatToStr(long double value) { return number_text::FloatToText(value, DecimalSeparator()); }

std::string IntToStr(long long value) { return std::to_string(value); }

}  // namespace formlib
