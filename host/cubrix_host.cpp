// The host program: loads cubrix.dll from its own folder and shows bars read from CSV files (or a sample).
#include <windows.h>

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "cubrix.h"
#include "cubrix_values.h"
#include "host/csv_file.h"
#include "host/csv_reader.h"
#include "host/registration.h"
#include "host/scoped_registry_value.h"
#include "host/screenshot.h"

namespace {

const char kUsage[] =
    "usage: cubrix_host [options] [call...]\n"
    "Loads cubrix.dll from this program's folder and calls zorShowBarForm once per call, in order;\n"
    "each call returns when the view is closed and prints \"modal result: N\".\n"
    "\n"
    "calls (none given: one call with the built-in sample scene):\n"
    "  FILE.csv        the bars of a CSV file\n"
    "  --sample        the built-in sample scene\n"
    "  --empty         a matrix of zero rows\n"
    "  --cols6         a matrix of six columns (the library refuses it and shows the previous bars)\n"
    "  --null-columns  the sample's rows with a null column array (refused as well)\n"
    "  --null-column C the sample's rows with column C (0..6) a null pointer (refused as well)\n"
    "  --grid N        N bars in a flat square grid (many rows: --grid 1000000)\n"
    "  --odd-values    bars with NaN, infinite, huge and inverted bounds and values\n"
    "options:\n"
    "  --repeat N      make the list of calls N times\n"
    "  --efficient     turn the library's efficient drawing mode on for these calls (the registry value\n"
    "                  HKCU\\" CUBRIX_PRODUCT_KEY " " CUBRIX_EFFICIENT_DRAWING_VALUE "; the previous state is put back)\n"
    "  --fit           fit the view to the bars at every showing of these calls (the registry value\n"
    "                  HKCU\\" CUBRIX_PRODUCT_KEY " " CUBRIX_FIT_TO_BARS_VALUE "; the previous state is put back)\n"
    "  --drawing-order O\n"
    "                  draw these calls' bars in order O (the registry value HKCU\\" CUBRIX_PRODUCT_KEY "\n"
    "                  " CUBRIX_DRAWING_ORDER_VALUE "; the previous state is put back): listed (the rows' order,\n"
    "                  blended), far-to-near (blended, the bars sorted by their distance from the eye) or\n"
    "                  opaque (depth-tested, not blended)\n"
    "  --value-scale S, --value-offset O, --value-log10, --value-unit U\n"
    "                  values in their units: the value column of the CSV files after these options holds\n"
    "                  physical values (conductivities, say), each handed to the library as the integer\n"
    "                  round((p - O) * S), where p is the value, or its base-10 logarithm with --value-log10\n"
    "                  (S defaults to 1, O to 0); the view shows them as physical values with the unit U.\n"
    "                  Written for these calls as " CUBRIX_VALUE_SCALE_VALUE ", " CUBRIX_VALUE_OFFSET_VALUE ", " CUBRIX_VALUE_LOG10_VALUE ",\n"
    "                  " CUBRIX_VALUE_UNIT_VALUE " under HKCU\\" CUBRIX_PRODUCT_KEY "; the previous state is put back\n"
    "  --colour-map M  the colour scale painter's map for these calls: sequential or diverging\n"
    "                  (" CUBRIX_COLOUR_MAP_VALUE "); the previous state is put back\n"
    "  --colour-log    the colour scale spreads its colours over the logarithm of the value\n"
    "                  (" CUBRIX_COLOUR_LOG_VALUE " = 1); the previous state is put back\n"
    "  --colour-opacity\n"
    "                  where the drawing order blends, the colour scale's faces are as opaque as their value\n"
    "                  is high on the scale: the low end faint, the high end nearly opaque (the diverging map's\n"
    "                  middle faint, both ends nearly opaque) (" CUBRIX_COLOUR_OPACITY_VALUE " = 1); the previous\n"
    "                  state is put back\n"
    "  --true-aspect   show the bars in their true proportions in any window shape for these calls (the\n"
    "                  registry value HKCU\\" CUBRIX_PRODUCT_KEY " " CUBRIX_TRUE_ASPECT_VALUE "; the previous state is put back)\n"
    "  --exaggeration F\n"
    "                  stretch the axis shown upwards by the factor F (0.001 to 1000) for these calls (the\n"
    "                  registry value HKCU\\" CUBRIX_PRODUCT_KEY " " CUBRIX_VERTICAL_EXAGGERATION_VALUE
    "; the previous state is put back)\n"
    "  --screenshot F  save the first showing's picture to the bitmap file F after about 3 s, then close it\n"
    "  --register      write HKCU\\" CUBRIX_FOLDERS_KEY " " CUBRIX_WORKING_DIRECTORY_VALUE " = this program's\n"
    "                  folder and the settings a user starts with under HKCU\\" CUBRIX_PRODUCT_KEY ": the\n"
    "                  efficient drawing mode (" CUBRIX_EFFICIENT_DRAWING_VALUE " = 1), the bars drawn far to near\n"
    "                  (" CUBRIX_DRAWING_ORDER_VALUE " = 1), true proportions (" CUBRIX_TRUE_ASPECT_VALUE " = 1) and,\n"
    "                  where no painter is chosen yet, the \"" CUBRIX_COLOUR_SCALE_NAME "\" painter\n"
    "                  (" CUBRIX_ACTIVE_PAINTER_VALUE "); then exit\n"
    "  --register --continuous\n"
    "                  the folder, and the library's own settings: the continuous drawing\n"
    "                  (" CUBRIX_EFFICIENT_DRAWING_VALUE " = 0), the rows' order (" CUBRIX_DRAWING_ORDER_VALUE " = 0),\n"
    "                  the stretched picture (" CUBRIX_TRUE_ASPECT_VALUE " = 0); the painter stays as it is\n"
    "  --help          this text\n"
    "\n"
    "CSV: one bar a line, seven numbers separated by commas: minX,minY,minZ,maxX,maxY,maxZ,value\n"
    "('.' as decimal point), in UTF-8 (with or without a byte-order mark) or UTF-16 with its byte-order\n"
    "mark. Blank lines and lines starting with # are skipped; a bad line is reported with its line number\n"
    "and skipped. A file that cannot be read stops the program before anything shows (exit code 2); so does\n"
    "a path that is not a regular file (a directory, a pipe, a device) and a scene too large for memory\n"
    "(exit code 1). A reading that takes more than a few seconds says how far it is on stderr.\n";

const unsigned kScreenshotDelayMs = 3000;
// How often a long reading says how far it is; CUBRIX_HOST_PROGRESS_MS sets another interval.
const unsigned kProgressIntervalMs = 2000;
// What the library takes for each bar it is given: its record (284 bytes) with the heap's rounding and
// header, and the pointer to it.
const unsigned long long kLibraryBytesPerBar = 320 + sizeof(void *);

// The built-in sample: the same bars as sample_bars.csv.
const double kSample[][kBarColumns] = {
    {-1.5, -1.5, -1.5, 1.5, 1.5, 1.5, 500}, {-3.5, -3.5, -1, -2.5, -2.5, 1, 0}, {-1, -3.5, -1, 0, -2.5, 1, 250},
    {1.5, -3.5, -1, 2.5, -2.5, 1, 750},     {2.5, -1, -1, 3.5, 0, 1, 1000},     {-3.5, 1, -1, -2.5, 3.5, 1, 100},
    {-2, 2.5, 0, -0.5, 3.5, 2, 900},
};

struct Call {
    std::string label;
    BarTable table;
    int cols = kBarColumns;
    int nullColumn = -1;  // 0..6: that column's pointer is null; kBarColumns: the column array is null
};

// The mapping the value options give, for the CSV files read after them.
struct ValueEncoding {
    bool on = false;
    CubrixValueMapping mapping{1.0, 0.0, 0};
} gEncoding;

// What no CSV line can carry: NaN, infinities, values beyond the float range, inverted boxes.
BarTable OddTable() {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double rows[][kBarColumns] = {
        {nan, -1, -1, 1, 1, 1, 0},        {-1, -1, -1, inf, 1, 1, 500},      {-inf, -inf, -inf, inf, inf, inf, 1},
        {-1e300, -1, -1, 1e300, 1, 1, 2}, {1, 1, 1, -1, -1, -1, 3},          {0, 0, 0, 1, 1, 1, nan},
        {0, 0, 0, 1, 1, 1, inf},          {0, 0, 0, 1, 1, 1, -1e30},         {nan, nan, nan, nan, nan, nan, nan},
    };
    BarTable table;
    for (const auto &row : rows) table.Add(row);
    return table;
}

// Unit cubes side by side in a square, values rising from 0 to 1000 across it. All the room is taken first, so
// a grid too large for memory fails at once, before any of it is written.
BarTable GridTable(unsigned count) {
    BarTable table;
    for (auto &column : table.columns) column.reserve(count);
    unsigned side = 1;
    while (static_cast<unsigned long long>(side) * side < count) ++side;
    const double size = 8.0 / side;
    for (unsigned i = 0; i < count; ++i) {
        const double x = -4 + (i % side) * size, y = -4 + (i / side) * size;
        const double row[kBarColumns] = {x, y, -0.5, x + size * 0.9, y + size * 0.9, 0.5,
                                         1000.0 * (i % side) / side};
        table.Add(row);
    }
    return table;
}

std::string OwnFolder() {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    std::string path(buffer, n);
    return path.substr(0, path.find_last_of("\\/") + 1);
}

// The count after option argv[i] (--repeat, --grid): a whole number from 1 up; says on stderr what is wrong
// with any other text, or that the arguments end before it.
bool ParseCount(int argc, char **argv, int &i, int &count) {
    const char *option = argv[i];
    if (i + 1 >= argc) {
        std::fprintf(stderr, "cubrix_host: %s needs a count (a whole number of at least 1)\n", option);
        return false;
    }
    const char *text = argv[++i];
    errno = 0;
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') {
        std::fprintf(stderr, "cubrix_host: %s needs a count, and \"%s\" is not a whole number\n", option, text);
        return false;
    }
    if (value < 1) {
        std::fprintf(stderr, "cubrix_host: %s needs a count of at least 1, not %s\n", option, text);
        return false;
    }
    if (errno == ERANGE || value > INT_MAX) {
        std::fprintf(stderr, "cubrix_host: %s count %s is too large (at most %d)\n", option, text, INT_MAX);
        return false;
    }
    count = static_cast<int>(value);
    return true;
}

// The column after --null-column at argv[i]: 0 to 6, and nothing else.
bool ParseColumn(int argc, char **argv, int &i, int &column) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "cubrix_host: --null-column needs a column from 0 to 6\n");
        return false;
    }
    const char *text = argv[++i];
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value >= kBarColumns) {
        std::fprintf(stderr, "cubrix_host: --null-column needs a column from 0 to 6, not \"%s\"\n", text);
        return false;
    }
    column = static_cast<int>(value);
    return true;
}

// Says on stderr that the scene is refused; false, for the caller to return.
bool TooLargeForMemory(const std::string &what) {
    std::fprintf(stderr, "cubrix_host: %s is too large for memory\n", what.c_str());
    return false;
}

// Makes the bars of a call; a scene too large for memory is refused with a line on stderr.
template <typename Make>
bool FitsInMemory(const std::string &what, Make make) {
    try {
        make();
        return true;
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    return TooLargeForMemory(what);
}

// Whether this process can still take that many bytes: the address space it has left, and what the system
// can still commit. Decided before anything is allocated: under Wine on Linux a reservation beyond the memory
// succeeds, and filling it ends the process by the kernel's out-of-memory killer, with exit code 0.
bool MemoryLeftFor(unsigned long long bytes) {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return true;  // unknown: the allocations themselves will tell
    return bytes <= status.ullAvailVirtual && bytes <= status.ullAvailPageFile;
}

BarTable SampleTable() {
    BarTable table;
    for (const auto &row : kSample) table.Add(row);
    return table;
}

unsigned ProgressIntervalMs() {
    const char *text = std::getenv("CUBRIX_HOST_PROGRESS_MS");
    if (!text || !*text) return kProgressIntervalMs;
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' && value <= UINT_MAX ? static_cast<unsigned>(value) : kProgressIntervalMs;
}

double Megabytes(unsigned long long bytes) { return static_cast<double>(bytes) / (1 << 20); }

// Reads the bars of a CSV file into the call; the exit code when the program ends with it (0: read). A
// reading that takes longer than the progress interval says every interval how far it is, and at the end
// what it took.
int ReadCsvCall(const std::string &path, Call &call) {
    const unsigned interval = ProgressIntervalMs();
    const DWORD started = GetTickCount();
    DWORD lastSaid = started;
    bool said = false;
    const auto progress = [&](int lines, unsigned long long bytes, unsigned long long size) {
        const DWORD now = GetTickCount();
        if (now - lastSaid < interval) return;
        lastSaid = now;
        said = true;
        std::fprintf(stderr, "cubrix_host: %s: read %d lines (%.0f MB of %.0f MB)...\n", path.c_str(), lines,
                     Megabytes(bytes), Megabytes(size));
        std::fflush(stderr);
    };
    CsvFile file;
    switch (ReadCsvFile(path, file, progress)) {
    case CsvFileResult::NotRegular:
        std::fprintf(stderr, "cubrix_host: %s is %s, not a regular file\n", path.c_str(), file.what.c_str());
        return 1;
    case CsvFileResult::CannotRead:
        std::fprintf(stderr, "cubrix_host: cannot read %s\n", path.c_str());
        return 2;
    case CsvFileResult::Read:
        break;
    }
    if (said)
        std::fprintf(stderr, "cubrix_host: %s: %d lines read in %.1f s\n", path.c_str(), file.lines,
                     (GetTickCount() - started) / 1000.0);
    // Physical values: the integers they stand for; the reader's word on whole numbers does not apply.
    if (gEncoding.on) {
        file.warnings.clear();
        std::vector<double> &values = file.table.columns[kBarColumns - 1];
        for (size_t row = 0; row < values.size(); ++row) {
            if (std::isnan(CubrixValuePosition(&gEncoding.mapping, values[row])))
                std::fprintf(stderr, "%s: warning: row %zu: value %.17g has no logarithm; the view shows %d\n",
                             path.c_str(), row + 1, values[row], static_cast<int>(CubrixEncodeValue(&gEncoding.mapping, values[row])));
            values[row] = CubrixEncodeValue(&gEncoding.mapping, values[row]);
        }
    }
    // Both lists in line order, as one reads the file.
    size_t w = 0;
    const auto warnUpTo = [&](int line) {
        for (; w < file.warnings.size() && file.warnings[w].line < line; ++w)
            std::fprintf(stderr, "%s:%d: warning: %s\n", path.c_str(), file.warnings[w].line,
                         file.warnings[w].reason.c_str());
    };
    for (const auto &p : file.problems) {
        warnUpTo(p.line);
        std::fprintf(stderr, "%s:%d: %s; line skipped\n", path.c_str(), p.line, p.reason.c_str());
    }
    warnUpTo(INT_MAX);
    // The host holds the columns now; the library's bars are still to come.
    if (file.table.Rows() > UINT32_MAX || !MemoryLeftFor(file.table.Rows() * kLibraryBytesPerBar)) {
        TooLargeForMemory(path);
        return 1;
    }
    call.label = path;
    call.table = std::move(file.table);
    return 0;
}

// Shown windows need their messages handled between calls too, or the view's render thread waits.
void PumpPendingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int ShowCall(zorShowBarFormProc show, Call &call) {
    std::vector<double *> columns(kBarColumns);
    for (int c = 0; c < kBarColumns; ++c) columns[c] = call.table.columns[c].data();
    BarMatrix matrix;
    matrix.rows = static_cast<uint32_t>(call.table.Rows());
    matrix.cols = static_cast<uint32_t>(call.cols);
    matrix.columns = columns.data();
    if (call.nullColumn >= 0 && call.nullColumn < kBarColumns) columns[call.nullColumn] = nullptr;
    if (call.nullColumn == kBarColumns) matrix.columns = nullptr;
    return show(&matrix);
}

// What the command line asks for.
struct Options {
    std::vector<Call> calls;
    int repeat = 1;
    std::string screenshot;
    bool efficient = false;
    bool fit = false;
    // The drawing order's registry number, -1 when not given.
    int drawingOrder = -1;
    // Values in their units, and the colour scale's choices; empty texts are not written.
    std::string valueScale, valueOffset, valueLog10, valueUnit, colourMap;
    bool colourLog = false;
    bool colourOpacity = false;
    bool trueAspect = false;
    std::string exaggeration;  // empty: the registry's as it is
};

// The order after --drawing-order at argv[i]: its registry number, or -1 (said on stderr).
int ParseDrawingOrder(int argc, char **argv, int &i) {
    const struct {
        const char *name;
        int number;
    } orders[] = {{"listed", CUBRIX_ORDER_AS_LISTED},
                  {"far-to-near", CUBRIX_ORDER_FAR_TO_NEAR},
                  {"opaque", CUBRIX_ORDER_OPAQUE}};
    if (i + 1 < argc) {
        const std::string name = argv[i + 1];
        for (const auto &o : orders)
            if (name == o.name) {
                ++i;
                return o.number;
            }
    }
    std::fprintf(stderr, "cubrix_host: --drawing-order needs listed, far-to-near or opaque\n");
    return -1;
}

// The factor after --exaggeration at argv[i], as the library takes it: a number from the least to the greatest
// factor, '.' as decimal point.
bool ParseExaggeration(int argc, char **argv, int &i, std::string &factor) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "cubrix_host: --exaggeration needs a factor (a number from %g to %g)\n",
                     CUBRIX_LEAST_EXAGGERATION, CUBRIX_GREATEST_EXAGGERATION);
        return false;
    }
    const char *text = argv[++i];
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= CUBRIX_LEAST_EXAGGERATION && value <= CUBRIX_GREATEST_EXAGGERATION)) {
        std::fprintf(stderr, "cubrix_host: --exaggeration needs a factor from %g to %g, not \"%s\"\n",
                     CUBRIX_LEAST_EXAGGERATION, CUBRIX_GREATEST_EXAGGERATION, text);
        return false;
    }
    factor = text;
    return true;
}

// Adds the call that argv[i] names (with the argument after it, for those that take one); false, with the
// exit code, when the argument ends the program.
bool AddCall(int argc, char **argv, int &i, std::vector<Call> &calls, int &exitCode) {
    const std::string arg = argv[i];
    exitCode = 1;
    if (arg == "--sample") {
        calls.push_back({"sample", SampleTable()});
    } else if (arg == "--empty") {
        calls.push_back({"empty", BarTable()});
    } else if (arg == "--cols6") {
        Call call{"six columns", SampleTable(), kBarColumns - 1};
        calls.push_back(call);
    } else if (arg == "--null-columns") {
        Call call{"null column array", SampleTable()};
        call.nullColumn = kBarColumns;
        calls.push_back(call);
    } else if (arg == "--null-column") {
        Call call{"null column", SampleTable()};
        if (!ParseColumn(argc, argv, i, call.nullColumn)) return false;
        calls.push_back(call);
    } else if (arg == "--odd-values") {
        calls.push_back({"odd values", OddTable()});
    } else if (arg == "--grid") {
        int count = 0;
        if (!ParseCount(argc, argv, i, count)) return false;
        Call call{"grid"};
        const std::string what = "a grid of " + std::to_string(count) + " bars";
        const unsigned long long perBar = kBarColumns * sizeof(double) + kLibraryBytesPerBar;
        if (!MemoryLeftFor(static_cast<unsigned long long>(count) * perBar)) return TooLargeForMemory(what);
        if (!FitsInMemory(what, [&] { call.table = GridTable(static_cast<unsigned>(count)); }))
            return false;
        calls.push_back(std::move(call));
    } else if (arg.size() > 1 && arg[0] == '-') {
        std::fprintf(stderr, "cubrix_host: unknown option %s (see --help)\n", arg.c_str());
        return false;
    } else {
        Call call;
        int code = 0;
        if (!FitsInMemory(arg, [&] { code = ReadCsvCall(arg, call); })) return false;
        if (code != 0) {
            exitCode = code;
            return false;
        }
        calls.push_back(std::move(call));
    }
    return true;
}

// The arguments in order; false, with the exit code, when the program ends with them (--help, --register,
// a mistake). No call given: the sample.
bool ParseArguments(int argc, char **argv, Options &options, int &exitCode) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "/?") {
            std::fputs(kUsage, stdout);
            exitCode = 0;
            return false;
        } else if (arg == "--register") {
            const bool continuous = i + 1 < argc && std::string(argv[i + 1]) == "--continuous";
            if (i + 1 + (continuous ? 1 : 0) != argc) {
                std::fprintf(stderr, "cubrix_host: --register takes only --continuous after it\n");
                exitCode = 1;
                return false;
            }
            exitCode = Register(OwnFolder(), continuous) ? 0 : 1;
            return false;
        } else if (arg == "--repeat") {
            if (!ParseCount(argc, argv, i, options.repeat)) {
                exitCode = 1;
                return false;
            }
        } else if (arg == "--screenshot") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cubrix_host: --screenshot needs a file name\n");
                exitCode = 1;
                return false;
            }
            options.screenshot = argv[++i];
        } else if (arg == "--efficient") {
            options.efficient = true;
        } else if (arg == "--fit") {
            options.fit = true;
        } else if (arg == "--drawing-order") {
            options.drawingOrder = ParseDrawingOrder(argc, argv, i);
            if (options.drawingOrder < 0) {
                exitCode = 1;
                return false;
            }
        } else if (arg == "--value-log10") {
            options.valueLog10 = "1";
            gEncoding.on = true;
            gEncoding.mapping.log10 = 1;
        } else if (arg == "--value-scale" || arg == "--value-offset" || arg == "--value-unit" ||
                   arg == "--colour-map") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cubrix_host: %s needs a value\n", arg.c_str());
                exitCode = 1;
                return false;
            }
            const std::string text = argv[++i];
            double number = 0;
            char *end = nullptr;
            if (arg == "--value-scale" || arg == "--value-offset") {
                number = std::strtod(text.c_str(), &end);
                if (text.empty() || *end != '\0' || !std::isfinite(number) || (arg == "--value-scale" && number == 0)) {
                    std::fprintf(stderr, "cubrix_host: %s takes a %snumber, not '%s'\n", arg.c_str(),
                                 arg == "--value-scale" ? "non-zero " : "", text.c_str());
                    exitCode = 1;
                    return false;
                }
            }
            if (arg == "--colour-map" && text != "sequential" && text != "diverging") {
                std::fprintf(stderr, "cubrix_host: --colour-map takes sequential or diverging, not '%s'\n", text.c_str());
                exitCode = 1;
                return false;
            }
            if (arg == "--value-scale") gEncoding.mapping.scale = number, options.valueScale = text;
            if (arg == "--value-offset") gEncoding.mapping.offset = number, options.valueOffset = text;
            if (arg == "--value-unit") options.valueUnit = text;
            if (arg == "--colour-map") options.colourMap = text;
            else gEncoding.on = true;
        } else if (arg == "--colour-log") {
            options.colourLog = true;
        } else if (arg == "--colour-opacity") {
            options.colourOpacity = true;
        } else if (arg == "--true-aspect") {
            options.trueAspect = true;
        } else if (arg == "--exaggeration") {
            if (!ParseExaggeration(argc, argv, i, options.exaggeration)) {
                exitCode = 1;
                return false;
            }
        } else if (!AddCall(argc, argv, i, options.calls, exitCode)) {
            return false;
        }
    }
    if (options.calls.empty()) options.calls.push_back({"sample", SampleTable()});
    return true;
}

// The export of the library beside this program; nullptr, said on stderr, when it cannot be had.
zorShowBarFormProc LoadExport() {
    const std::string library = OwnFolder() + CUBRIX_LIBRARY_NAME;
    HMODULE module = LoadLibraryA(library.c_str());
    if (!module) {
        std::fprintf(stderr, "cubrix_host: cannot load %s (error %lu)\n", library.c_str(), GetLastError());
        return nullptr;
    }
    auto show = reinterpret_cast<zorShowBarFormProc>(
        reinterpret_cast<void *>(GetProcAddress(module, CUBRIX_EXPORT_NAME)));
    if (!show) std::fprintf(stderr, "cubrix_host: %s has no %s\n", library.c_str(), CUBRIX_EXPORT_NAME);
    return show;
}

// The list of calls, repeat times, each modal result printed as soon as its view is closed.
void ShowCalls(zorShowBarFormProc show, std::vector<Call> &calls, int repeat) {
    for (int r = 0; r < repeat; ++r) {
        for (auto &call : calls) {
            const int result = ShowCall(show, call);
            std::printf("modal result: %d\n", result);
            std::fflush(stdout);
            PumpPendingMessages();
        }
    }
}

int Run(int argc, char **argv) {
    Options options;
    int exitCode = 0;
    if (!ParseArguments(argc, argv, options, exitCode)) return exitCode;
    const zorShowBarFormProc show = LoadExport();
    if (!show) return 3;

    // The drawing mode, the fit, the drawing order, the proportions, the colour scale's choices and the values'
    // units are set for this program's calls, and the previous state put back at the end.
    std::unique_ptr<ScopedRegistryValue> drawingMode, fit, drawingOrder, colourLog, colourOpacity, trueAspect,
        exaggeration;
    auto switchOn = [](std::unique_ptr<ScopedRegistryValue> &value, const char *name, const char *unchanged,
                       DWORD number = 1) {
        value.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, name));
        if (!value->SetDword(number))
            std::fprintf(stderr, "cubrix_host: cannot open HKCU\\%s; %s stays as it is\n", CUBRIX_PRODUCT_KEY,
                         unchanged);
    };
    if (options.efficient) switchOn(drawingMode, CUBRIX_EFFICIENT_DRAWING_VALUE, "drawing");
    if (options.fit) switchOn(fit, CUBRIX_FIT_TO_BARS_VALUE, "the view's framing");
    if (options.drawingOrder >= 0)
        switchOn(drawingOrder, CUBRIX_DRAWING_ORDER_VALUE, "the drawing order",
                 static_cast<DWORD>(options.drawingOrder));
    if (options.colourLog) switchOn(colourLog, CUBRIX_COLOUR_LOG_VALUE, "the colour scale");
    if (options.colourOpacity) switchOn(colourOpacity, CUBRIX_COLOUR_OPACITY_VALUE, "the colour scale");
    // The texts given, for the library to read at each call; a mapping leaves no value of an earlier one.
    std::vector<std::unique_ptr<ScopedRegistryValue>> texts;
    auto setText = [&](const char *name, const std::string &text, bool write) {
        texts.emplace_back(new ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, name));
        const bool done = write ? texts.back()->SetString(text) : texts.back()->Remove();
        if (!done)
            std::fprintf(stderr, "cubrix_host: cannot write HKCU\\%s %s; the view's values stay as they are\n",
                         CUBRIX_PRODUCT_KEY, name);
    };
    if (gEncoding.on) {
        setText(CUBRIX_VALUE_SCALE_VALUE, options.valueScale, !options.valueScale.empty());
        setText(CUBRIX_VALUE_OFFSET_VALUE, options.valueOffset, !options.valueOffset.empty());
        setText(CUBRIX_VALUE_LOG10_VALUE, options.valueLog10, !options.valueLog10.empty());
        setText(CUBRIX_VALUE_UNIT_VALUE, options.valueUnit, !options.valueUnit.empty());
    }
    if (!options.colourMap.empty()) setText(CUBRIX_COLOUR_MAP_VALUE, options.colourMap, true);
    if (options.trueAspect) switchOn(trueAspect, CUBRIX_TRUE_ASPECT_VALUE, "the view's proportions");
    if (!options.exaggeration.empty()) {
        exaggeration.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_VERTICAL_EXAGGERATION_VALUE));
        if (!exaggeration->SetString(options.exaggeration))
            std::fprintf(stderr, "cubrix_host: cannot open HKCU\\%s; the exaggeration stays as it is\n",
                         CUBRIX_PRODUCT_KEY);
    }
    if (!options.screenshot.empty()) StartScreenshot(options.screenshot, CUBRIX_VIEW_CAPTION, kScreenshotDelayMs);
    ShowCalls(show, options.calls, options.repeat);
    // The library stays loaded: its view and render thread live until the process ends.
    return 0;
}

}  // namespace

// What the steps above do not refuse themselves (running out of memory on a small allocation, a thread that
// cannot start) still ends the program with a line on stderr rather than in std::terminate.
int main(int argc, char **argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "cubrix_host: out of memory\n");
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cubrix_host: %s\n", e.what());
    }
    return 1;
}
