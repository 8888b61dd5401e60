#include "host/csv_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A finite number that fills the whole field; the C locale's '.' is the decimal point.
bool ParseNumber(const std::string &field, double &out) {
    const std::string t = Trim(field);
    if (t.empty()) return false;
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

void BarTable::Add(const double (&row)[kBarColumns]) {
    for (int c = 0; c < kBarColumns; ++c) columns[c].push_back(row[c]);
}

BarTable ParseBarsCsv(const std::string &text, std::vector<CsvProblem> &problems) {
    BarTable table;
    std::istringstream in(text);
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::string field;
        std::istringstream cells(line);
        while (std::getline(cells, field, ',')) fields.push_back(field);
        if (line.back() == ',') fields.push_back("");
        if (fields.size() != kBarColumns) {
            problems.push_back({lineNo, "expected 7 values, found " + std::to_string(fields.size())});
            continue;
        }
        double row[kBarColumns];
        int bad = -1;
        for (int c = 0; c < kBarColumns && bad < 0; ++c)
            if (!ParseNumber(fields[c], row[c])) bad = c;
        if (bad >= 0) {
            problems.push_back({lineNo, "value " + std::to_string(bad + 1) + " is not a number: '" +
                                            Trim(fields[bad]) + "'"});
            continue;
        }
        table.Add(row);
    }
    return table;
}

bool ReadTextFile(const std::string &path, std::string &text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream all;
    all << file.rdbuf();
    if (file.bad()) return false;
    text = all.str();
    return true;
}
