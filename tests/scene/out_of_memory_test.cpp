// Running out of memory in ImportData and Pick: the builder stays consistent and nothing is thrown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"
#include "tests/harness/scripted_d3d.h"

namespace {
// The nothrow allocations the scene code makes fail from the n-th one on (0 = never).
int g_failFrom = 0;
int g_nothrowCount = 0;

void *NothrowAllocate(std::size_t size) {
    ++g_nothrowCount;
    if (g_failFrom != 0 && g_nothrowCount >= g_failFrom) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

struct FailFrom {
    explicit FailFrom(int n) { g_nothrowCount = 0; g_failFrom = n; }
    ~FailFrom() { g_failFrom = 0; }
};
}  // namespace

// Replacements of the nothrow forms only; the default deletes free malloc'ed memory.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return NothrowAllocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return NothrowAllocate(size); }

namespace {
class OutOfMemory : public ::testing::Test {
protected:
    void SetUp() override {
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
        ASSERT_EQ(cubrix->ImportData(old.Matrix()), 1);
    }
    void TearDown() override { cubrix->Release(); }

    BarColumns old{{0, 0, 0, 1, 1, 1, 5}};
    BarColumns three{{0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 2}, {0, 0, 0, 1, 1, 1, 3}};
    TExtendedCubrix *cubrix = nullptr;
};
}  // namespace

// Running out part way, after the memory left seemed enough: what was made goes, the previous bars stay.
TEST_F(OutOfMemory, ImportKeepsThePreviousBars) {
    // Allocation 1 is the array, 2..4 the bars.
    for (int failAt : {1, 2, 4}) {
        SCOPED_TRACE(failAt);
        ASSERT_EQ(cubrix->ImportData(old.Matrix()), 1);
        EX_BARINFO *const *before = cubrix->bars;
        {
            FailFrom f(failAt);
            EXPECT_EQ(cubrix->Import(three.Matrix()), TExtendedCubrix::ImportOutcome::OutOfMemory);
        }
        ASSERT_EQ(cubrix->count, 1u);
        EXPECT_EQ(cubrix->bars, before);
        EXPECT_EQ(cubrix->bars[0]->value, 5);
        EXPECT_EQ(cubrix->selected, -1);
        // Still usable afterwards.
        ASSERT_EQ(cubrix->ImportData(three.Matrix()), 1);
        ASSERT_EQ(cubrix->count, 3u);
        EXPECT_EQ(cubrix->bars[2]->value, 3);
    }
}

TEST_F(OutOfMemory, PickWithoutRoomForTheRecordIsAMiss) {
    Script script;
    PickDevice device(script);
    EX_PICKINFO *info = reinterpret_cast<EX_PICKINFO *>(0x4);
    HRESULT hr;
    {
        FailFrom f(1);
        hr = cubrix->Pick(&device, &info, 0.5f, 0.5f);
    }
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(script.log.back(), "d3d.Release");
    // The same pick with memory finds the bar.
    EXPECT_EQ(cubrix->Pick(&device, &info, 0.5f, 0.5f), S_OK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->value, 5);
    delete info;
}
