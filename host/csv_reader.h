// Reads bars from comma-separated text: seven numbers a line (minX,minY,minZ,maxX,maxY,maxZ,value).
#pragma once
#include <string>
#include <vector>

constexpr int kBarColumns = 7;

struct BarTable {
    std::vector<double> columns[kBarColumns];
    size_t Rows() const { return columns[0].size(); }
    void Add(const double (&row)[kBarColumns]);
};

struct CsvProblem {
    int line;  // counted from 1
    std::string reason;
};

// The text is UTF-8, with or without its byte-order mark, or UTF-16 in either byte order with its mark.
// Blank lines and lines starting with '#' are skipped; a bad line is listed in problems and skipped.
// A kept line whose value (column 7) is not a whole number or lies outside the 32-bit range is listed in
// valueWarnings, when given, with the value the view shows for it; the value is kept as read.
// Running out of memory throws std::bad_alloc.
BarTable ParseBarsCsv(const std::string &bytes, std::vector<CsvProblem> &problems,
                      std::vector<CsvProblem> *valueWarnings = nullptr);
// The whole file as text; false when it cannot be read. Running out of memory throws std::bad_alloc.
bool ReadTextFile(const std::string &path, std::string &text);
