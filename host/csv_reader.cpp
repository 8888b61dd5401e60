#include "host/csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// How much of a bad field a message quotes.
constexpr size_t kQuotedBytes = 40;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A finite number that fills the whole field; the C locale's '.' is the decimal point. A value that
// underflows is kept as read (a subnormal or zero); one that overflows is refused.
bool ParseNumber(const std::string &t, double &out) {
    if (t.empty()) return false;
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    if (errno == ERANGE && std::fabs(v) > DBL_MIN) return false;
    out = v;
    return true;
}

// The start of a field for a message: printable ASCII as it is, every other byte and '\' escaped.
std::string Quoted(const std::string &field) {
    std::string out = "'";
    const size_t shown = field.size() < kQuotedBytes ? field.size() : kQuotedBytes;
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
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
    if (shown < field.size()) out += "...";
    return out + "'";
}

// The bar value the library makes of a value: truncated toward zero to 64 bits, of which the low 32 count
// (0 beyond the 64-bit range).
int32_t ShownValue(double value) {
    const double limit = 9223372036854775808.0;
    if (!(value >= -limit && value < limit)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

// Why a value the view shows otherwise than written deserves a word; empty when it shows as written.
std::string ValueWarning(double value, const std::string &field) {
    const double whole = std::trunc(value);
    std::string what;
    if (whole < INT32_MIN || whole > INT32_MAX)
        what = "lies outside the 32-bit range";
    else if (whole != value)
        what = "is not a whole number";
    else
        return std::string();
    return "value 7 " + what + ": " + Quoted(field) + "; the view shows " + std::to_string(ShownValue(value));
}

void AppendUtf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 after its byte-order mark, as UTF-8; a lone surrogate or a last odd byte becomes U+FFFD.
std::string Utf16ToUtf8(const std::string &bytes, bool bigEndian) {
    const auto unit = [&](size_t i) {
        const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    const uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size() / 2);
    size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
    }
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

// The text as UTF-8 from start on: after a UTF-8 byte-order mark, or UTF-16 with its mark converted into
// converted. Other bytes are taken as they are, without a copy.
const std::string &Utf8Text(const std::string &bytes, std::string &converted, size_t &start) {
    start = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0, big = bytes.compare(0, 2, "\xFE\xFF") == 0;
    if (!little && !big) return bytes;
    converted = Utf16ToUtf8(bytes, big);
    return converted;
}

// The pieces of s between separators (one more than there are separators).
std::vector<std::string> Split(const std::string &s, char separator) {
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (;;) {
        const size_t end = s.find(separator, begin);
        pieces.push_back(s.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) return pieces;
        begin = end + 1;
    }
}

}  // namespace

void BarTable::Add(const double (&row)[kBarColumns]) {
    for (int c = 0; c < kBarColumns; ++c) columns[c].push_back(row[c]);
}

// Lines and fields are cut by hand rather than with streams: a stream would turn running out of memory into
// a quiet end of the text.
BarTable ParseBarsCsv(const std::string &bytes, std::vector<CsvProblem> &problems,
                      std::vector<CsvProblem> *valueWarnings) {
    BarTable table;
    std::string converted;
    size_t begin = 0;
    const std::string &text = Utf8Text(bytes, converted, begin);
    for (int lineNo = 1; begin < text.size(); ++lineNo) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(begin, end - begin));
        begin = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // Counted before the line is cut, so that a line of a million commas costs no million fields.
        const size_t values = static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
        if (values != kBarColumns) {
            problems.push_back({lineNo, "expected 7 values, found " + std::to_string(values)});
            continue;
        }
        std::vector<std::string> fields = Split(line, ',');
        double row[kBarColumns];
        int bad = -1;
        for (int c = 0; c < kBarColumns && bad < 0; ++c) {
            fields[c] = Trim(fields[c]);
            if (!ParseNumber(fields[c], row[c])) bad = c;
        }
        if (bad >= 0) {
            problems.push_back(
                {lineNo, "value " + std::to_string(bad + 1) + " is not a number: " + Quoted(fields[bad])});
            continue;
        }
        table.Add(row);
        if (valueWarnings) {
            std::string warning = ValueWarning(row[kBarColumns - 1], fields[kBarColumns - 1]);
            if (!warning.empty()) valueWarnings->push_back({lineNo, std::move(warning)});
        }
    }
    return table;
}

bool ReadTextFile(const std::string &path, std::string &text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // Read in pieces into a string of our own, so that running out of memory throws instead of cutting the text.
    std::string all;
    char chunk[1 << 16];
    for (;;) {
        file.read(chunk, sizeof chunk);
        all.append(chunk, static_cast<size_t>(file.gcount()));
        if (!file) break;
    }
    if (file.bad()) return false;
    text.swap(all);
    return true;
}
