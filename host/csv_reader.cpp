#include "host/csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

// How much of a bad field a message quotes.
constexpr size_t kQuotedBytes = 40;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void Trim(const char *&begin, const char *&end) {
    while (begin < end && Blank(*begin)) ++begin;
    while (end > begin && Blank(end[-1])) --end;
}

// The powers of ten that a double holds exactly.
const double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
constexpr uint64_t kLargestExactWhole = uint64_t(1) << 53;

// A plain decimal ([sign] digits [. digits] [e [sign] digits]) whose digits make a whole number a double holds
// exactly and whose power of ten a double holds too: the one rounding of a product or quotient of two exact
// doubles is the correctly rounded value, which is what strtod gives. False for anything else, which strtod
// then reads. On 32-bit x86 the arithmetic is SSE2's, since x87 registers would round twice.
#if defined(__i386__)
__attribute__((target("sse2,fpmath=sse")))
#endif
bool PlainDecimal(const char *p, const char *end, double &out) {
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    uint64_t whole = 0;
    int significant = 0, scale = 0;
    bool digits = false;
    const auto digit = [&](bool fraction) {
        const unsigned d = static_cast<unsigned>(*p - '0');
        digits = true;
        if (whole != 0 || d != 0) {
            if (++significant > 19) return false;  // beyond 64 bits
            whole = whole * 10 + d;
        }
        if (fraction) --scale;
        return true;
    };
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        if (!digit(false)) return false;
    if (p < end && *p == '.')
        for (++p; p < end && *p >= '0' && *p <= '9'; ++p)
            if (!digit(true)) return false;
    if (!digits) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool down = false;
        if (p < end && (*p == '-' || *p == '+')) down = *p++ == '-';
        int exponent = 0, exponentDigits = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            if (++exponentDigits > 4) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        if (exponentDigits == 0) return false;
        scale += down ? -exponent : exponent;
    }
    if (p != end || whole > kLargestExactWhole) return false;
    if (scale < -kLargestExactPower || scale > kLargestExactPower) return false;
    const double exact = static_cast<double>(static_cast<int64_t>(whole));
    const double value = scale < 0 ? exact / kExactPowersOfTen[-scale] : exact * kExactPowersOfTen[scale];
    out = negative ? -value : value;
    return true;
}

// A finite number that fills the whole field; the C locale's '.' is the decimal point. A value that
// underflows is kept as read (a subnormal or zero); one that overflows is refused.
bool ParseNumber(const char *begin, const char *end, double &out) {
    if (begin == end) return false;
    if (PlainDecimal(begin, end, out)) return true;
    // strtod on a copy of its own: it reads on past the field's end over what it takes for blanks.
    const std::string t(begin, end);
    char *stop = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &stop);
    if (stop != t.c_str() + t.size() || !std::isfinite(v)) return false;
    if (errno == ERANGE && std::fabs(v) > DBL_MIN) return false;
    out = v;
    return true;
}

// The start of a field for a message: printable ASCII as it is, every other byte and '\' escaped.
std::string Quoted(const char *begin, const char *end) {
    std::string out = "'";
    const size_t size = static_cast<size_t>(end - begin);
    const size_t shown = size < kQuotedBytes ? size : kQuotedBytes;
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(begin[i]);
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
    if (shown < size) out += "...";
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
std::string ValueWarning(double value, const char *begin, const char *end) {
    const double whole = std::trunc(value);
    std::string what;
    if (whole < INT32_MIN || whole > INT32_MAX)
        what = "lies outside the 32-bit range";
    else if (whole != value)
        what = "is not a whole number";
    else
        return std::string();
    return "value 7 " + what + ": " + Quoted(begin, end) + "; the view shows " + std::to_string(ShownValue(value));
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

bool StartsWith(const char *data, size_t size, const char *mark, size_t length) {
    return size >= length && std::memcmp(data, mark, length) == 0;
}

}  // namespace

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

TextEncoding DetectEncoding(const char *data, size_t size, size_t &utf8Start) {
    utf8Start = StartsWith(data, size, "\xEF\xBB\xBF", 3) ? 3 : 0;
    if (StartsWith(data, size, "\xFF\xFE", 2)) return TextEncoding::Utf16Little;
    if (StartsWith(data, size, "\xFE\xFF", 2)) return TextEncoding::Utf16Big;
    return TextEncoding::Utf8;
}

void BarTable::Reserve(size_t rows) {
    for (auto &column : columns) column.reserve(rows);
}

void BarTable::Add(const double (&row)[kBarColumns]) {
    for (int c = 0; c < kBarColumns; ++c) columns[c].push_back(row[c]);
}

void BarCsvReader::Feed(const char *data, size_t size) {
    if (size == 0) return;
    const char *p = data, *const end = data + size;
    if (!partial_.empty()) {
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size));
        if (lineEnd == nullptr) {
            partial_.append(p, size);
            return;
        }
        partial_.append(p, static_cast<size_t>(lineEnd - p));
        ++lineNo_;
        Line(partial_.data(), partial_.data() + partial_.size());
        partial_.clear();
        p = lineEnd + 1;
    }
    while (p < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (lineEnd == nullptr) {
            partial_.assign(p, static_cast<size_t>(end - p));
            return;
        }
        ++lineNo_;
        Line(p, lineEnd);
        p = lineEnd + 1;
    }
}

void BarCsvReader::Finish() {
    if (partial_.empty()) return;
    ++lineNo_;
    Line(partial_.data(), partial_.data() + partial_.size());
    partial_.clear();
}

// Fields are cut in place rather than copied: a copy per field and line was most of the reading's time.
void BarCsvReader::Line(const char *begin, const char *end) {
    Trim(begin, end);
    if (begin == end || *begin == '#') return;
    // Counted before the line is cut, so that a line of a million commas costs no million fields.
    const size_t values = static_cast<size_t>(std::count(begin, end, ',')) + 1;
    if (values != kBarColumns) {
        problems_.push_back({lineNo_, "expected 7 values, found " + std::to_string(values)});
        return;
    }
    double row[kBarColumns];
    const char *fieldBegin = begin;
    const char *valueBegin = nullptr, *valueEnd = nullptr;
    for (int c = 0; c < kBarColumns; ++c) {
        const char *fieldEnd = c + 1 < kBarColumns ? std::find(fieldBegin, end, ',') : end;
        const char *b = fieldBegin, *e = fieldEnd;
        Trim(b, e);
        if (!ParseNumber(b, e, row[c])) {
            problems_.push_back({lineNo_, "value " + std::to_string(c + 1) + " is not a number: " + Quoted(b, e)});
            return;
        }
        valueBegin = b;
        valueEnd = e;
        fieldBegin = fieldEnd + 1;
    }
    table_.Add(row);
    if (warnings_) {
        std::string warning = ValueWarning(row[kBarColumns - 1], valueBegin, valueEnd);
        if (!warning.empty()) warnings_->push_back({lineNo_, std::move(warning)});
    }
}

BarTable ParseBarsCsv(const std::string &bytes, std::vector<CsvProblem> &problems,
                      std::vector<CsvProblem> *valueWarnings) {
    BarTable table;
    BarCsvReader reader(table, problems, valueWarnings);
    size_t start = 0;
    const TextEncoding encoding = DetectEncoding(bytes.data(), bytes.size(), start);
    if (encoding == TextEncoding::Utf8) {
        reader.Feed(bytes.data() + start, bytes.size() - start);
    } else {
        const std::string text = Utf16ToUtf8(bytes, encoding == TextEncoding::Utf16Big);
        reader.Feed(text.data(), text.size());
    }
    reader.Finish();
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
