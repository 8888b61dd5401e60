// The host's CSV reader on any bytes: every bar it keeps comes from a line of exactly seven finite
// numbers, read back the same; every other line that is neither blank nor a comment is listed as bad.
// AddressSanitizer sees any read past the input.
#include <cmath>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv(text, problems);
    for (int c = 1; c < kBarColumns; ++c)
        if (table.columns[c].size() != table.Rows()) Fail();

    // The lines as the reader counts them, and which of them must hold a bar.
    std::istringstream in(text);
    std::string raw;
    size_t row = 0, problem = 0;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (problem < problems.size() && problems[problem].line == lineNo) {
            ++problem;
            continue;
        }
        // Kept: seven fields, each a finite number that reads back as stored.
        std::vector<std::string> fields(1);
        for (char ch : line) {
            if (ch == ',') fields.emplace_back();
            else fields.back() += ch;
        }
        if (fields.size() != static_cast<size_t>(kBarColumns) || row >= table.Rows()) Fail();
        for (int c = 0; c < kBarColumns; ++c) {
            const std::string f = Trim(fields[c]);
            char *end = nullptr;
            const double v = std::strtod(f.c_str(), &end);
            if (f.empty() || end != f.c_str() + f.size() || !std::isfinite(v)) Fail();
            if (!(table.columns[c][row] == v)) Fail();
        }
        ++row;
    }
    if (row != table.Rows() || problem != problems.size()) Fail();
    return 0;
}
