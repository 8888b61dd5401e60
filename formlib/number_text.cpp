#include "formlib/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace formlib {
namespace number_text {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the accepted grammar and writes the same number with '.' as separator; false when it is no number.
bool Normalise(const std::string &text, char sep, std::string &out) {
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    if (i < n && (text[i] == '+' || text[i] == '-')) out += text[i++];
    size_t digits = 0;
    while (i < n && IsDigit(text[i])) { out += text[i++]; ++digits; }
    if (i < n && text[i] == sep) {
        out += '.';
        ++i;
        while (i < n && IsDigit(text[i])) { out += text[i++]; ++digits; }
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) out += text[i++];
        size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) { out += text[i++]; ++expDigits; }
        if (expDigits == 0) return false;
    }
    return i == n;
}

// mingw's own printf, since the Windows C runtime's knows no 80-bit long double.
int PrintLongDouble(char *buffer, size_t size, long double value, int digits) {
#ifdef __MINGW32__
    return __mingw_snprintf(buffer, size, "%.*Le", digits - 1, value);
#else
    return std::snprintf(buffer, size, "%.*Le", digits - 1, value);
#endif
}

}  // namespace

bool TextToFloat(const std::string &text, char sep, double &value) {
    std::string normal;
    if (!Normalise(text, sep, normal)) return false;
    // strtod follows the C locale, which a plain program never changes; the text is already in its form.
    errno = 0;
    const double v = std::strtod(normal.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

std::string FloatToText(long double value, char sep) { return FloatToText(value, sep, 15); }

std::string FloatToText(long double value, char sep, int significant) {
    if (significant < 1) significant = 1;
    if (significant > 21) significant = 21;
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // The significant digits, rounded by the C library: "d.ddde[+-]x".
    char buf[64];
    PrintLongDouble(buf, sizeof buf, value, significant);
    const char *p = buf;
    std::string sign;
    if (*p == '-') { sign = "-"; ++p; }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p)) digits += *p;
    int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;  // value = d.ddd × 10^exp10
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = sign;
    // Fixed notation for 0.0001 <= |value| < 1E15, as the general format does with 15 digits.
    if (exp10 >= -4 && exp10 <= 14) {
        if (exp10 < 0) {
            out += '0';
            out += sep;
            out.append(static_cast<size_t>(-exp10 - 1), '0');
            out += digits;
        } else {
            size_t whole = static_cast<size_t>(exp10) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += sep;
                out += digits.substr(whole);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += sep;
            out += digits.substr(1);
        }
        out += 'E';
        if (exp10 < 0) out += '-';
        out += std::to_string(exp10 < 0 ? -exp10 : exp10);
    }
    return out;
}

std::string ShortestFloatText(float value, char sep) {
    if (!std::isfinite(value)) return FloatToText(value, sep);
    for (int digits = 1; digits < 9; ++digits) {
        const std::string text = FloatToText(value, sep, digits);
        double back = 0;
        if (TextToFloat(text, sep, back) && static_cast<float>(back) == value) return text;
    }
    return FloatToText(value, sep, 9);
}

std::string ShortPrinted(const std::string &text) {
    constexpr size_t kShownBytes = 40;
    const size_t shown = text.size() < kShownBytes ? text.size() : kShownBytes;
    std::string out;
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (shown < text.size()) out += "...";
    return out;
}

}  // namespace number_text
}  // namespace formlib
