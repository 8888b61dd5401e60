#include <gtest/gtest.h>

#include "host/csv_reader.h"

namespace {

struct CsvCase {
    const char *name;
    const char *text;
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
        CsvCase{"NoFinalLineEnd", "1,2,3,4,5,6,7", 1, {}}),
    [](const ::testing::TestParamInfo<CsvCase> &info) { return std::string(info.param.name); });

TEST(CsvReaderValues, StoresEachColumnInOrder) {
    std::vector<CsvProblem> problems;
    const BarTable table = ParseBarsCsv("# c\n-1,-2,-3,4,5,6,700\n0.25,0.5,0.75,1,2,3,0\n", problems);
    ASSERT_EQ(table.Rows(), 2u);
    const double expected[2][kBarColumns] = {{-1, -2, -3, 4, 5, 6, 700}, {0.25, 0.5, 0.75, 1, 2, 3, 0}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < kBarColumns; ++c) EXPECT_DOUBLE_EQ(table.columns[c][r], expected[r][c]) << r << "," << c;
}

TEST(CsvReaderValues, ReasonNamesTheBadValue) {
    std::vector<CsvProblem> problems;
    ParseBarsCsv("1,2,3,4,5,six,7\n", problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].reason.find("value 6"), std::string::npos) << problems[0].reason;
    EXPECT_NE(problems[0].reason.find("six"), std::string::npos) << problems[0].reason;
}

}  // namespace
