// Matrices with missing column pointers are refused as a matrix of the wrong shape is: the bars stay.
#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace {

struct MissingCase {
    const char *name;
    int nullColumn;  // 0..6, or 7 for a null column array
};

class MalformedMatrix : public ::testing::TestWithParam<MissingCase> {
protected:
    void SetUp() override {
        cubrix = static_cast<TExtendedCubrix *>(CreateCubrix());
        ASSERT_NE(cubrix, nullptr);
        ASSERT_EQ(cubrix->ImportData(previous.get()), 1);
        cubrix->SetSelected(1);
    }
    void TearDown() override { cubrix->Release(); }

    HostMatrix previous{{{0, 0, 0, 1, 1, 1, 10}, {2, 2, 2, 3, 3, 3, 20}}};
    TExtendedCubrix *cubrix = nullptr;
};

TEST_P(MalformedMatrix, IsRefusedAndKeepsThePreviousBars) {
    const MissingCase &c = GetParam();
    double column[5] = {1, 2, 3, 4, 5};
    double *columns[7] = {column, column, column, column, column, column, column};
    BarMatrix m = {5, 7, columns};
    if (c.nullColumn < 7)
        columns[c.nullColumn] = nullptr;
    else
        m.columns = nullptr;
    EX_BARINFO *const *before = cubrix->bars;
    EXPECT_EQ(cubrix->ImportData(&m), 0);
    EXPECT_EQ(cubrix->selected, -1);
    ASSERT_EQ(cubrix->count, 2u);
    EXPECT_EQ(cubrix->bars, before);
    EXPECT_EQ(cubrix->bars[0]->value, 10);
    EXPECT_EQ(cubrix->bars[1]->value, 20);
    EXPECT_EQ(cubrix->bars[1]->maxZ, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedMatrix,
                         ::testing::Values(MissingCase{"NullColumnArray", 7}, MissingCase{"FirstColumn", 0},
                                           MissingCase{"FifthColumn", 4}, MissingCase{"ValueColumn", 6}),
                         [](const ::testing::TestParamInfo<MissingCase> &info) { return std::string(info.param.name); });

// With no rows there is nothing to read: a null column array is an empty scene, as any 0-row matrix.
TEST_F(MalformedMatrix, ZeroRowsWithoutColumnsGiveAnEmptyScene) {
    BarMatrix m = {0, 7, nullptr};
    EXPECT_EQ(cubrix->ImportData(&m), 1);
    EXPECT_EQ(cubrix->count, 0u);
}

}  // namespace
