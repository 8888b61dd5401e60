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

// Blank lines and lines starting with '#' are skipped; a bad line is listed in problems and skipped.
BarTable ParseBarsCsv(const std::string &text, std::vector<CsvProblem> &problems);
// The whole file as text; false when it cannot be read.
bool ReadTextFile(const std::string &path, std::string &text);
