// Number to text and text to number for a given decimal separator, free of platform types so the
// conversions also build and are fuzzed natively; the locale's separator is chosen in conversions.cpp.
#pragma once
#include <string>

namespace formlib {
namespace number_text {

// Decimal text with sep as separator, optional sign and exponent, surrounding spaces allowed; false when
// the text is no number or lies beyond the double range.
bool TextToFloat(const std::string &text, char sep, double &value);
// General format with 15 significant digits; "NAN", "INF", "-INF".
std::string FloatToText(long double value, char sep);
// The same with the given number of significant digits (1 to 21).
std::string FloatToText(long double value, char sep, int significant);
// The fewest significant digits that read back as the same float ("-750.24", not "-750.239990234375").
std::string ShortestFloatText(float value, char sep);
// The start of a text a message quotes: at most 40 bytes, printable ASCII as it is, '\\' and every other
// byte escaped (\\, \xNN), "..." after a cut; so a field of any length or content reads in one short line.
std::string ShortPrinted(const std::string &text);

}  // namespace number_text
}  // namespace formlib
