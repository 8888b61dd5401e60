// Matrices with missing column pointers, and row counts no address space or memory left can hold, are refused
// as a matrix of the wrong shape is: the bars stay; the import says which was the reason.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

namespace {

struct RefusedCase {
    const char *name;
    int nullColumn;  // 0..6, 7 for a null column array, -1 for none
    uint32_t rows;   // the columns hold 5 numbers whatever rows says
};

class MalformedMatrix : public ::testing::TestWithParam<RefusedCase> {
protected:
    void SetUp() override {
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
        ASSERT_EQ(cubrix->ImportData(previous.Matrix()), 1);
        cubrix->SetSelected(1);
    }
    void TearDown() override { cubrix->Release(); }

    BarColumns previous{{{0, 0, 0, 1, 1, 1, 10}, {2, 2, 2, 3, 3, 3, 20}}};
    TExtendedCubrix *cubrix = nullptr;
};

TEST_P(MalformedMatrix, IsRefusedAndKeepsThePreviousBars) {
    const RefusedCase &c = GetParam();
    double column[5] = {1, 2, 3, 4, 5};
    double *columns[7] = {column, column, column, column, column, column, column};
    BarMatrix m = {c.rows, 7, columns};
    if (c.nullColumn == 7)
        m.columns = nullptr;
    else if (c.nullColumn >= 0)
        columns[c.nullColumn] = nullptr;
    EX_BARINFO *const *before = cubrix->bars;
    TExtendedCubrix::ImportOutcome result = TExtendedCubrix::ImportOutcome::Imported;
    try {
        result = cubrix->Import(&m);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "ImportData threw " << e.what();
    }
    EXPECT_EQ(result, c.nullColumn >= 0 ? TExtendedCubrix::ImportOutcome::Refused
                                        : TExtendedCubrix::ImportOutcome::OutOfMemory);
    EXPECT_EQ(cubrix->ImportData(&m), 0);
    EXPECT_EQ(cubrix->selected, -1);
    ASSERT_EQ(cubrix->count, 2u);
    EXPECT_EQ(cubrix->bars, before);
    EXPECT_EQ(cubrix->bars[0]->value, 10);
    EXPECT_EQ(cubrix->bars[1]->value, 20);
    EXPECT_EQ(cubrix->bars[1]->maxZ, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedMatrix,
                         ::testing::Values(RefusedCase{"NullColumnArray", 7, 5}, RefusedCase{"FirstColumn", 0, 5},
                                           RefusedCase{"FifthColumn", 4, 5}, RefusedCase{"ValueColumn", 6, 5}),
                         [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });
// Beyond the memory left (a 64-bit process's commit: 2^31 + 1 rows take 576 GiB): refused before a row is
// read.
INSTANTIATE_TEST_SUITE_P(CasesBeyondMemory, MalformedMatrix,
                         ::testing::Values(RefusedCase{"Rows2To31Plus1", -1, (1u << 31) + 1},
                                           RefusedCase{"RowsAllOnes", -1, 0xFFFFFFFFu}),
                         [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });
#if !defined(_WIN64)
// Beyond what a 32-bit address space can hold, or what is left of it.
INSTANTIATE_TEST_SUITE_P(Cases32, MalformedMatrix,
                         ::testing::Values(RefusedCase{"Rows2To29", -1, 1u << 29}, RefusedCase{"Rows2To30", -1, 1u << 30},
                                           RefusedCase{"RowsTheAddressSpaceCounts", -1, 14913080u}),
                         [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });
#endif

// With no rows there is nothing to read: a null column array is an empty scene, as any 0-row matrix.
TEST_F(MalformedMatrix, ZeroRowsWithoutColumnsGiveAnEmptyScene) {
    BarMatrix m = {0, 7, nullptr};
    EXPECT_EQ(cubrix->ImportData(&m), 1);
    EXPECT_EQ(cubrix->count, 0u);
}

}  // namespace
