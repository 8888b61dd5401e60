// The host's CSV reader on any bytes: every bar it keeps comes from a line of exactly seven finite
// numbers, read back the same; every other line that is neither blank nor a comment is listed as bad,
// with a short printable reason. AddressSanitizer sees any read past the input.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/csv_reader.h"

namespace {

// The reader's rules for a line, written out again on purpose: the check must not share the code it checks.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

[[noreturn]] void Fail() { std::abort(); }

// The text as the reader's lines see it: after a UTF-8 byte-order mark; UTF-16 with its mark unit by unit,
// each unit beyond ASCII standing for one byte that no number, blank or separator has.
std::string AsLinesSeeIt(const std::string &bytes) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
    const bool little = bytes.rfind("\xFF\xFE", 0) == 0, big = bytes.rfind("\xFE\xFF", 0) == 0;
    if (!little && !big) return bytes;
    std::string text;
    for (size_t i = 2; i < bytes.size(); i += 2) {
        if (i + 1 == bytes.size()) {
            text += '\x80';
            break;
        }
        const unsigned char high = bytes[little ? i + 1 : i], low = bytes[little ? i : i + 1];
        text += high == 0 && low < 0x80 ? static_cast<char>(low) : '\x80';
    }
    return text;
}

// Seven fields, each a finite number that fills it; the values go to row when given.
bool SevenNumbers(const std::string &line, double *row) {
    std::vector<std::string> fields(1);
    for (char ch : line) {
        if (ch == ',') fields.emplace_back();
        else fields.back() += ch;
    }
    if (fields.size() != static_cast<size_t>(kBarColumns)) return false;
    for (int c = 0; c < kBarColumns; ++c) {
        const std::string f = Trim(fields[c]);
        char *end = nullptr;
        const double v = std::strtod(f.c_str(), &end);
        if (f.empty() || end != f.c_str() + f.size() || !std::isfinite(v)) return false;
        if (row) row[c] = v;
    }
    return true;
}

// A reason fits on a line: printable ASCII, a few hundred characters at most, whatever the field held.
bool ShortAndPrintable(const std::string &reason) {
    if (reason.empty() || reason.size() > 200) return false;
    for (unsigned char ch : reason)
        if (ch < 0x20 || ch >= 0x7F) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv(text, problems);
    for (int c = 1; c < kBarColumns; ++c)
        if (table.columns[c].size() != table.Rows()) Fail();

    // The lines as the reader counts them, and which of them must hold a bar.
    std::istringstream in(AsLinesSeeIt(text));
    std::string raw;
    size_t row = 0, problem = 0;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (problem < problems.size() && problems[problem].line == lineNo) {
            if (SevenNumbers(line, nullptr) || !ShortAndPrintable(problems[problem].reason)) Fail();
            ++problem;
            continue;
        }
        // Kept: seven finite numbers that read back as stored.
        double values[kBarColumns];
        if (!SevenNumbers(line, values) || row >= table.Rows()) Fail();
        for (int c = 0; c < kBarColumns; ++c)
            if (!(table.columns[c][row] == values[c])) Fail();
        ++row;
    }
    if (row != table.Rows() || problem != problems.size()) Fail();

    // The same text in pieces cut where the input's own bytes say: the same bars, problems and warnings.
    size_t start = 0;
    if (DetectEncoding(text.data(), text.size(), start) != TextEncoding::Utf8) return 0;
    std::vector<CsvProblem> whole, pieceProblems, pieceWarnings;
    ParseBarsCsv(text, whole, &pieceWarnings);
    const std::vector<CsvProblem> wholeWarnings = pieceWarnings;
    pieceWarnings.clear();
    BarTable pieces;
    BarCsvReader reader(pieces, pieceProblems, &pieceWarnings);
    for (size_t at = start, i = 0; at < text.size(); ++i) {
        const size_t n = std::min<size_t>(text.size() - at, i < size ? 1 + data[i] % 13 : text.size());
        reader.Feed(text.data() + at, n);
        at += n;
    }
    reader.Finish();
    const auto same = [](const std::vector<CsvProblem> &a, const std::vector<CsvProblem> &b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].line != b[i].line || a[i].reason != b[i].reason) return false;
        return true;
    };
    if (!same(whole, pieceProblems) || !same(wholeWarnings, pieceWarnings)) Fail();
    for (int c = 0; c < kBarColumns; ++c)
        if (pieces.columns[c].size() != table.Rows() ||
            (table.Rows() > 0 && std::memcmp(pieces.columns[c].data(), table.columns[c].data(), table.Rows() * sizeof(double)) != 0))
            Fail();
    return 0;
}
