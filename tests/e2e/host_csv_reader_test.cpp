#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "host/csv_reader.h"

namespace {

// A literal with the NUL bytes in it.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// ASCII text as UTF-16 with its byte-order mark, in either byte order.
std::string Utf16(const std::string &ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char ch : ascii) {
        if (bigEndian) out += '\0';
        out += ch;
        if (!bigEndian) out += '\0';
    }
    return out;
}

struct CsvCase {
    const char *name;
    std::string text;
    size_t rows;
    std::vector<int> badLines;
};

class CsvReader : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReader, KeepsGoodLinesAndListsBadOnesByLine) {
    const CsvCase &c = GetParam();
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv(c.text, problems);
    EXPECT_EQ(table.Rows(), c.rows);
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
    EXPECT_LT(table.columns[0][0], DBL_MIN);
    EXPECT_NEAR(table.columns[0][0], 1e-310, 1e-320);
    EXPECT_EQ(table.columns[1][0], 0.0);
    EXPECT_FALSE(std::signbit(table.columns[1][0]));
    EXPECT_EQ(table.columns[2][0], 0.0);
    EXPECT_TRUE(std::signbit(table.columns[2][0]));
    EXPECT_GT(table.columns[3][0], 0.0);
    EXPECT_EQ(table.columns[4][0], -DBL_MIN);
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

}  // namespace
