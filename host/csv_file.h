// A CSV file of bars read with the system's file calls: what is not a regular file is refused before a byte
// of it is read, and the reading says how far it is.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/csv_reader.h"

enum class CsvFileResult { Read, NotRegular, CannotRead };

struct CsvFile {
    BarTable table;
    std::vector<CsvProblem> problems, warnings;
    int lines = 0;  // Read: the lines read, the last one without its line end too
    std::string what;  // NotRegular: what the path names instead ("a directory", "a pipe", "a device")
    unsigned long error = 0;  // CannotRead: the system's error code
};

// Called after every piece read: the whole lines read, the bytes read and the file's size.
using CsvProgress = std::function<void(int lines, unsigned long long bytes, unsigned long long size)>;

// Never waits on what the path names: a directory, a pipe or a device is refused, not opened for reading.
// Running out of memory throws std::bad_alloc.
CsvFileResult ReadCsvFile(const std::string &path, CsvFile &file, const CsvProgress &progress);
