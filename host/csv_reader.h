// Reads bars from comma-separated text: seven numbers a line (minX,minY,minZ,maxX,maxY,maxZ,value).
#pragma once
#include <string>
#include <vector>

constexpr int kBarColumns = 7;

struct BarTable {
    std::vector<double> columns[kBarColumns];
    size_t Rows() const { return columns[0].size(); }
    void Reserve(size_t rows);
    void Add(const double (&row)[kBarColumns]);
};

struct CsvProblem {
    int line;  // counted from 1
    std::string reason;
};

// The lines of UTF-8 text handed over in pieces of any size, cut where they fall: the same bars, problems and
// warnings as ParseBarsCsv of the whole text. Running out of memory throws std::bad_alloc.
class BarCsvReader {
public:
    BarCsvReader(BarTable &table, std::vector<CsvProblem> &problems, std::vector<CsvProblem> *valueWarnings)
        : table_(table), problems_(problems), warnings_(valueWarnings) {}
    // The next bytes of the text, after any byte-order mark.
    void Feed(const char *data, size_t size);
    // The last line, when the text does not end with a line end.
    void Finish();
    // Lines seen so far, whole ones.
    int Lines() const { return lineNo_; }

private:
    void Line(const char *begin, const char *end);
    BarTable &table_;
    std::vector<CsvProblem> &problems_;
    std::vector<CsvProblem> *warnings_;
    std::string partial_;  // the start of a line that the last piece cut
    int lineNo_ = 0;
};

// How the text's first bytes say it is written.
enum class TextEncoding { Utf8, Utf16Little, Utf16Big };
// The encoding the byte-order mark at the start names (none: UTF-8), and the mark's length in utf8Start
// for UTF-8 (0 or 3).
TextEncoding DetectEncoding(const char *data, size_t size, size_t &utf8Start);

// The text is UTF-8, with or without its byte-order mark, or UTF-16 in either byte order with its mark.
// Blank lines and lines starting with '#' are skipped; a bad line is listed in problems and skipped.
// A kept line whose value (column 7) is not a whole number or lies outside the 32-bit range is listed in
// valueWarnings, when given, with the value the view shows for it; the value is kept as read.
// Running out of memory throws std::bad_alloc.
BarTable ParseBarsCsv(const std::string &bytes, std::vector<CsvProblem> &problems,
                      std::vector<CsvProblem> *valueWarnings = nullptr);
// UTF-16 after its byte-order mark, as UTF-8; a lone surrogate or a last odd byte becomes U+FFFD.
std::string Utf16ToUtf8(const std::string &bytes, bool bigEndian);
// The whole file as text; false when it cannot be read. Running out of memory throws std::bad_alloc.
bool ReadTextFile(const std::string &path, std::string &text);
