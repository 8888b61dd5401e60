/*
 * Checks how CSV text becomes a table of bars with seven values a line, and what is reported about
 * lines or values that do not fit. Three lists of cases drive parameterised tests for accepted and
 * refused lines, the wording of reasons, and warnings about the seventh value; separate tests
 * cover storage order, underflow, exact bits and reading in pieces. Text goes either whole through
 * ParseBarsCsv or in chunks through BarCsvReader, where Feed calls must be followed by Finish
 * before the results are compared. Each test builds its own table and lists, so none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "host/csv_reader.h"

namespace {

// A literal with the NUL bytes in it.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    // The explicit length keeps NUL bytes inside the literal, where a plain conversion would stop
    // at the first; minus one drops only the terminator the compiler adds.
    return std::string(text, N - 1);
}

// ASCII text as UTF-16 with its byte-order mark, in either byte order.
std::string Utf16(const std::string &ascii, bool bigEndian) {
    // Neither mark contains a NUL byte, so building the string from a plain literal loses nothing
    // here.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char ch : ascii) {
        // ASCII characters have a zero high byte in UTF-16: 'A' becomes 00 41 in big-endian order
        // and 41 00 in little-endian order.
        if (bigEndian) out += '\0';
        out += ch;
        if (!bigEndian) out += '\0';
    }
    return out;
}

struct CsvCase {
    // Becomes the last part of the test's name, so it must be unique within the list and made of
    // letters and digits.
    const char *name;
    std::string text;
    size_t rows;
    // Line numbers count from 1 and include comments and blank lines, in the order they are
    // reported.
    std::vector<int> badLines;
};

class CsvReader : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReader, KeepsGoodLinesAndListsBadOnesByLine) {
    const CsvCase &c = GetParam();
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv(c.text, problems);
    EXPECT_EQ(table.Rows(), c.rows);
    // Every column must have the same length, or a refused line has left some of its values
    // behind.
    for (const auto &column : table.columns) EXPECT_EQ(column.size(), c.rows);
    std::vector<int> lines;
    for (const auto &p : problems) lines.push_back(p.line);
    EXPECT_EQ(lines, c.badLines);
}

const char kMixed[] = "# bars\r\n1,2,3,4,5,6,7\r\n\r\n1,2,3\r\n-1,-2,-3,4,5,6,700\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, CsvReader,
    ::testing::Values(
        CsvCase{"Plain", "1,2,3,4,5,6,7\n-1.5,0,0,2e1,1,1,500\n", 2, {}},
        CsvCase{"CommentsAndBlanks", "# header\n\n   \n  # indented comment\n1,2,3,4,5,6,7\n", 1, {}},
        CsvCase{"WindowsLineEnds", "1,2,3,4,5,6,7\r\n1,2,3,4,5,6,7\r\n", 2, {}},
        CsvCase{"BlanksAroundFields", " 1 ,\t2,3 ,4,5,6, 7 \n", 1, {}},
        CsvCase{"TooFewAndTooMany", "1,2,3\n1,2,3,4,5,6,7\n1,2,3,4,5,6,7,8\n1,2,3,4,5,6,7,\n", 1, {1, 3, 4}},
        CsvCase{"NotNumbers", "1,2,x,4,5,6,7\n1,,3,4,5,6,7\n1,2,3,4,5,6,7abc\n1,2,3,4,5,6,1e999\n", 0,
                {1, 2, 3, 4}},
        CsvCase{"NoFinalLineEnd", "1,2,3,4,5,6,7", 1, {}},
        CsvCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF" "1,2,3,4,5,6,7\n1,2,3,4,5,6,7\n", 2, {}},
        CsvCase{"Utf8ByteOrderMarkBeforeComment", "\xEF\xBB\xBF# bars\n1,2,3,4,5,6,7\n", 1, {}},
        CsvCase{"Utf16LittleEndian", Utf16(kMixed, false), 2, {4}},
        CsvCase{"Utf16BigEndian", Utf16(kMixed, true), 2, {4}},
        CsvCase{"Utf16OddLastByte", Utf16("1,2,3,4,5,6,7\n1,2,3,4,5,6,7", false) + "8", 1, {2}},
        CsvCase{"Underflow", "1e-310,2,3,4,5,6,7\n1e-400,-1e-400,0,1,1,1,4.9e-324\n1,2,3,4,5,6,2e-324\n", 3,
                {}}),
    [](const ::testing::TestParamInfo<CsvCase> &info) { return std::string(info.param.name); });

TEST(CsvReaderValues, StoresEachColumnInOrder) {
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv("# c\n-1,-2,-3,4,5,6,700\n0.25,0.5,0.75,1,2,3,0\n", problems);
    ASSERT_EQ(table.Rows(), 2u);
    // Written row by row as in the text, while the table is indexed by column first, hence the
    // swapped indices in the comparison below.
    const double expected[2][kBarColumns] = {{-1, -2, -3, 4, 5, 6, 700}, {0.25, 0.5, 0.75, 1, 2, 3, 0}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kBarColumns; ++c) EXPECT_DOUBLE_EQ(table.columns[c][r], expected[r][c]) << r << "," << c;
}

// What underflows keeps what the C library reads: the nearest subnormal, or zero with its sign.
TEST(CsvReaderValues, KeepsUnderflowAsRead) {
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv("1e-310,1e-400,-1e-400,4.9e-324,-2.2250738585072014e-308,0,1\n", problems);
    ASSERT_EQ(table.Rows(), 1u);
    EXPECT_TRUE(problems.empty());
    EXPECT_GT(table.columns[0][0], 0.0);
    // Greater than zero yet below DBL_MIN, the smallest normal double, means the value is
    // subnormal and was not flushed to zero.
    EXPECT_LT(table.columns[0][0], DBL_MIN);
    EXPECT_NEAR(table.columns[0][0], 1e-310, 1e-320);
    EXPECT_EQ(table.columns[1][0], 0.0);
    // Negative zero compares equal to 0.0, so only the sign bit can tell the two zeros apart.
    EXPECT_FALSE(std::signbit(table.columns[1][0]));
    EXPECT_EQ(table.columns[2][0], 0.0);
    EXPECT_TRUE(std::signbit(table.columns[2][0]));
    EXPECT_GT(table.columns[3][0], 0.0);
    // The smallest normal magnitude, just above the subnormals, must come through exactly.
    EXPECT_EQ(table.columns[4][0], -DBL_MIN);
}

// Plain decimals take a short way past strtod; what they give must be strtod's to the last bit, in both
// builds (the 32-bit one computes with x87 registers unless told otherwise). Digits, points and exponents at
// random, around where a double's 53 bits and its exact powers of ten end.
TEST(CsvReaderValues, PlainDecimalsGiveStrtodsBits) {
    // The fixed seed makes a failing field turn up again on the next run of the same build.
    std::mt19937_64 random(12345);
    // Gives a number from 0 to n - 1, so n must be positive.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
    std::vector<std::string> fields;
    std::string text;
    for (int line = 0; line < 30000; ++line) {
        for (int c = 0; c < kBarColumns; ++c) {
            std::string f = pick(4) == 0 ? "-" : pick(8) == 0 ? "+" : "";
            // The point goes before the digit with this index. With 3 digits it can be 0 to 4: 0
            // gives ".ddd", 1 gives "d.dd", and 3 or 4 are never reached, so the field has no
            // point.
            const int digits = 1 + pick(20), point = pick(digits + 2);
            for (int d = 0; d < digits; ++d) {
                if (d == point) f += '.';
                // The first digit is 9 at least two times in three, which pushes 16-digit fields
                // towards and past 2^53 = 9007199254740992, where whole numbers stop being exact
                // in a double.
                f += static_cast<char>('0' + (d == 0 && pick(3) ? 9 : pick(10)));
            }
            // Exponents run from 0 to 25 with either sign, on both sides of 1e22, the largest
            // power of ten a double holds exactly.
            if (pick(3) == 0) f += (pick(2) ? "e" : "E") + std::string(pick(2) ? "-" : "") + std::to_string(pick(26));
            fields.push_back(f);
            text += f + (c + 1 < kBarColumns ? "," : "\n");
        }
    }
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv(text, problems);
    ASSERT_TRUE(problems.empty()) << problems[0].line << ": " << problems[0].reason;
    ASSERT_EQ(table.Rows(), 30000u);
    int differ = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const double expected = std::strtod(fields[i].c_str(), nullptr);
        // Fields were collected line by line, so the remainder gives the column and the quotient
        // the row: with seven columns, field 9 is column 2 of row 1.
        const double got = table.columns[i % kBarColumns][i / kBarColumns];
        // Comparing bytes also catches a wrong sign on zero. The counter rises only on a mismatch,
        // so all of them are counted but just the first five are printed.
        if (std::memcmp(&expected, &got, sizeof got) != 0 && ++differ <= 5)
            ADD_FAILURE() << fields[i] << ": " << got << " instead of " << expected;
    }
    EXPECT_EQ(differ, 0);
}

// The same text in pieces of any size gives the same bars, problems and warnings as the whole, wherever the
// pieces cut a line (also inside a byte-order mark's text, a line end or a long field).
TEST(CsvReaderPieces, GiveWhatTheWholeTextGives) {
    const std::string text = std::string(kMixed) + "0,0,0,1,1,1,2.5\n1,2,3,4,5,6,x" + std::string(100, 'y') +
                             "\n\n1,2,3,4,5,6,7";
    std::vector<CsvProblem> problems, warnings;
    const BarTable whole = ParseBarsCsv(text, problems, &warnings);
    // Sizes run from single bytes up to the whole text in one call.
    for (size_t piece = 1; piece <= text.size(); ++piece) {
        BarTable table;
        std::vector<CsvProblem> p, w;
        BarCsvReader reader(table, p, &w);
        for (size_t at = 0; at < text.size(); at += piece) reader.Feed(text.data() + at, std::min(piece, text.size() - at));
        // The last line has no line end, so only this call tells the reader that it is complete;
        // the checks must come after it.
        reader.Finish();
        EXPECT_EQ(reader.Lines(), 9) << piece;
        for (int c = 0; c < kBarColumns; ++c) EXPECT_EQ(table.columns[c], whole.columns[c]) << piece;
        // The sizes must agree before the loop indexes both lists by the same i.
        ASSERT_EQ(p.size(), problems.size()) << piece;
        for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].line, problems[i].line) << piece;
        ASSERT_EQ(w.size(), warnings.size()) << piece;
        for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i].reason, warnings[i].reason) << piece;
    }
}

struct ReasonCase {
    const char *name;
    std::string line;
    const char *says;  // the whole reason
};

class CsvReaderReason : public ::testing::TestWithParam<ReasonCase> {};

// The reason names the bad value and quotes a short, printable start of it.
TEST_P(CsvReaderReason, NamesTheValueAndQuotesItShort) {
    const ReasonCase &c = GetParam();
    std::vector<CsvProblem> problems;
    ParseBarsCsv(c.line, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].reason, c.says);
}

// Forty characters are quoted whole; the field of 10 << 20 = 10485760 characters is cut and marked
// with three dots. Unprintable and non-ASCII bytes appear as \x with two lowercase hex digits, and
// a backslash is doubled so that it cannot be mistaken for such an escape.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvReaderReason,
    ::testing::Values(
        ReasonCase{"Word", "1,2,3,4,5,six,7\n", "value 6 is not a number: 'six'"},
        ReasonCase{"Overflow", "1,2,3,4,5,6,1e999\n", "value 7 is not a number: '1e999'"},
        ReasonCase{"FortyCharacters", "1," + std::string(40, 'x') + ",3,4,5,6,7\n",
                   "value 2 is not a number: 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'"},
        ReasonCase{"TenMegabytes", "1,2," + std::string(10 << 20, 'y') + ",4,5,6,7\n",
                   "value 3 is not a number: 'yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy...'"},
        ReasonCase{"Unprintable", Bytes("\x01\tx\x7f\xc3\xa9\\\0,2,3,4,5,6,7\n"),
                   "value 1 is not a number: '\\x01\\x09x\\x7f\\xc3\\xa9\\\\\\x00'"},
        ReasonCase{"Utf16NoNulBytes", Utf16("1,2,3,4,5,6,seven\n", false),
                   "value 7 is not a number: 'seven'"}),
    [](const ::testing::TestParamInfo<ReasonCase> &info) { return std::string(info.param.name); });

struct ValueCase {
    const char *name;
    std::string text;
    std::vector<std::string> warnings;  // "<line>: <reason>", in line order
    size_t rows;
};

class CsvReaderValueWarning : public ::testing::TestWithParam<ValueCase> {};

// A value the view shows otherwise than written is named with its line and kept as read; the reason says
// what the view shows.
TEST_P(CsvReaderValueWarning, NamesTheLineAndWhatTheViewShows) {
    const ValueCase &c = GetParam();
    std::vector<CsvProblem> problems, warnings;
    const BarTable table = ParseBarsCsv(c.text, problems, &warnings);
    std::vector<std::string> said;
    for (const auto &w : warnings) said.push_back(std::to_string(w.line) + ": " + w.reason);
    // Compares the whole list, so an extra, absent or reordered warning fails as well.
    EXPECT_EQ(said, c.warnings);
    EXPECT_EQ(table.Rows(), c.rows);
    // The same reading without the list: the same bars, the same problems.
    std::vector<CsvProblem> again;
    const BarTable plain = ParseBarsCsv(c.text, again);
    EXPECT_EQ(again.size(), problems.size());
    // Column 6 holds the seventh value, the one the warnings are about; asking for warnings must
    // not change what is stored.
    EXPECT_EQ(plain.columns[6], table.columns[6]);
}

// The view's number is the value cut towards zero and then reduced to its low 32 bits as a signed
// integer: 99999999999 - 23 * 4294967296 = 1215752191, and 3000000000 - 4294967296 = -1294967296.
// 1e19 does not fit even a signed 64-bit integer and is expected as 0. 2147483647.5 counts as not
// whole, not as out of range, because its whole part still fits.
INSTANTIATE_TEST_SUITE_P(
    Values, CsvReaderValueWarning,
    ::testing::Values(
        ValueCase{"WholeNumbersInRange",
                  "0,0,0,1,1,1,0\n0,0,0,1,1,1,-2147483648\n0,0,0,1,1,1,2147483647\n0,0,0,1,1,1,7e2\n"
                  "0,0,0,1,1,1,-0\n",
                  {}, 5},
        ValueCase{"BeyondTheRange",
                  "0,0,0,1,1,1,99999999999\n0,0,0,1,1,1,2147483648\n0,0,0,1,1,1,-2147483649\n"
                  "0,0,0,1,1,1,1e19\n",
                  {"1: value 7 lies outside the 32-bit range: '99999999999'; the view shows 1215752191",
                   "2: value 7 lies outside the 32-bit range: '2147483648'; the view shows -2147483648",
                   "3: value 7 lies outside the 32-bit range: '-2147483649'; the view shows 2147483647",
                   "4: value 7 lies outside the 32-bit range: '1e19'; the view shows 0"},
                  4},
        ValueCase{"NotWhole",
                  "0,0,0,1,1,1,2.9\n0,0,0,1,1,1,-2.9\n0,0,0,1,1,1,2147483647.5\n0,0,0,1,1,1,4.9e-324\n",
                  {"1: value 7 is not a whole number: '2.9'; the view shows 2",
                   "2: value 7 is not a whole number: '-2.9'; the view shows -2",
                   "3: value 7 is not a whole number: '2147483647.5'; the view shows 2147483647",
                   "4: value 7 is not a whole number: '4.9e-324'; the view shows 0"},
                  4},
        // Only the value column counts; skipped lines and comments are not looked at; lines keep their numbers.
        ValueCase{"AmongOtherLines",
                  "# 0,0,0,1,1,1,0.5\n0.5,0.5,0.5,1.5,1.5,1.5,3\n\n0,0,0,1,1,1,x.5\n 0,0,0,1,1,1, 3000000000 \r\n",
                  {"5: value 7 lies outside the 32-bit range: '3000000000'; the view shows -1294967296"}, 2}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.name); });

}  // namespace
