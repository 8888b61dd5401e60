// Text to number and number to text, with the user's decimal separator.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formlib/formlib.h"

namespace formlib {

char DecimalSeparator() {
    char buf[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 1) return buf[0];
    return '.';
}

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

}  // namespace

double StrToFloat(const std::string &text) {
    std::string normal;
    if (Normalise(text, DecimalSeparator(), normal)) {
        // strtod follows the C locale, which a plain program never changes; the text is already in its form.
        errno = 0;
        double value = std::strtod(normal.c_str(), nullptr);
        if (std::isfinite(value)) return value;
    }
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

std::string FloatToStr(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // 15 significant digits, rounded by the C library: "d.dddddddddddddde[+-]x".
    char buf[64];
    __mingw_snprintf(buf, sizeof buf, "%.14Le", value);
    const char *p = buf;
    std::string sign;
    if (*p == '-') { sign = "-"; ++p; }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p)) digits += *p;
    int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;  // value = d.ddd × 10^exp10
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const char sep = DecimalSeparator();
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

std::string IntToStr(long long value) { return std::to_string(value); }

}  // namespace formlib
