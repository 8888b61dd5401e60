// Pick against scripted platform objects: call order, arguments, release order and the unlock rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/harness/scripted_d3d.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

namespace {
// Every platform call of a pick of two bars, in order.
const std::vector<std::string> kAllSteps = {
    "GetDirect3D", "CreateVertexBuffer(src,0)", "CreateVertexBuffer(dst,0)", "src.Lock(33)", "src.Unlock",
    "dst.ProcessVertices(1,0,16,src,0,1)", "dst.Lock(17)", "dst.Unlock",
};

// Each test gets its own fixture, so its log and device start fresh with the two bars imported.
class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
        // Orthographic screen: bar 0 from z 5, bar 1 from z 2, both under (0.5, 0.5).
        BarColumns m({{0, 0, 5, 1, 1, 6, 11}, {0, 0, 2, 1, 1, 3, 22}});
        ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1);
    }
    void TearDown() override { cubrix->Release(); }

    TExtendedCubrix *cubrix = nullptr;
    // Must stay declared before the device, which is constructed from it: members are initialised
    // in declaration order.
    Script script;
    PickDevice device{script};
};
}  // namespace

TEST_F(Picking, CallsDescriptionsAndHit) {
    EX_PICKINFO *info = reinterpret_cast<EX_PICKINFO *>(0x4);
    ASSERT_EQ(cubrix->Pick(&device, &info, 0.5f, 0.5f), S_OK);
    std::vector<std::string> want = kAllSteps;
    // A full pick releases in the reverse order of acquisition, after the last unlock.
    want.insert(want.end(), {"dst.Release", "src.Release", "d3d.Release"});
    EXPECT_EQ(script.log, want);
    ASSERT_EQ(device.d3d.descs.size(), 2u);
    const DWORD fvfs[2] = {D3DFVF_VERTEX, D3DFVF_TLVERTEX};
    // Description 0 is the source buffer, 1 the destination; 16 vertices are eight for each of the
    // two bars.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(device.d3d.descs[i].dwSize, 16u);
        EXPECT_EQ(device.d3d.descs[i].dwCaps, 2049u);
        EXPECT_EQ(device.d3d.descs[i].dwFVF, fvfs[i]);
        EXPECT_EQ(device.d3d.descs[i].dwNumVertices, 16u);
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, 1u);  // the nearer z
    EXPECT_EQ(info->value, 22);
    EXPECT_EQ(info->minZ, 2.0f);
    // The record belongs to the caller, who frees it with delete.
    delete info;
}

// failAt indexes kAllSteps, and released lists what exists by then: at 2 the destination was never
// created, so only the source and d3d go. Index 7, the last unlock, is absent because a failure
// there keeps the hit.
TEST_F(Picking, FailingStepReleasesWhatExistsInOrder) {
    struct Case { size_t failAt; std::vector<std::string> released; } cases[] = {
        {0, {}},
        {1, {"d3d.Release"}},
        {2, {"src.Release", "d3d.Release"}},
        {3, {"dst.Release", "src.Release", "d3d.Release"}},
        {4, {"dst.Release", "src.Release", "d3d.Release"}},
        {5, {"dst.Release", "src.Release", "d3d.Release"}},
        {6, {"dst.Release", "src.Release", "d3d.Release"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kAllSteps[c.failAt]);
        script.log.clear();
        script.failing = kAllSteps[c.failAt];
        // A different code for each step, such as 0x88760003 for step 3, shows that Pick returns
        // that step's own error.
        script.code = static_cast<HRESULT>(0x88760000 + c.failAt);
        device.d3d.descs.clear();
        // A junk pointer, so the null expected below can only have been written by Pick.
        EX_PICKINFO *info = reinterpret_cast<EX_PICKINFO *>(0x4);
        EXPECT_EQ(cubrix->Pick(&device, &info, 0.5f, 0.5f), script.code);
        EXPECT_EQ(info, nullptr);
        // The + 1 keeps the failing call itself, which is logged too: case 3 expects four steps,
        // then three releases.
        std::vector<std::string> want(kAllSteps.begin(), kAllSteps.begin() + c.failAt + 1);
        want.insert(want.end(), c.released.begin(), c.released.end());
        EXPECT_EQ(script.log, want);
    }
}

// The last unlock comes after the hit is found, so Pick returns the error and the record together;
// a caller must free it even on failure.
TEST_F(Picking, FailedUnlockStillDeliversTheHit) {
    script.failing = "dst.Unlock";
    script.code = DDERR_SURFACELOST;
    EX_PICKINFO *info = nullptr;
    EXPECT_EQ(cubrix->Pick(&device, &info, 0.5f, 0.5f), DDERR_SURFACELOST);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, 1u);
    delete info;
    EXPECT_EQ(script.log.back(), "d3d.Release");
    EXPECT_EQ(script.log.size(), kAllSteps.size() + 3);
}

TEST_F(Picking, FailedUnlockWithoutHitGivesNull) {
    script.failing = "dst.Unlock";
    EX_PICKINFO *info = nullptr;
    // The point lies outside both unit squares; E_FAIL is what the script answers when no code is
    // set.
    EXPECT_EQ(cubrix->Pick(&device, &info, 7.0f, 7.0f), E_FAIL);
    EXPECT_EQ(info, nullptr);
}

// Points exactly on an outline, such as x 0 or y 1, miss; a miss still returns S_OK, with a null
// record.
TEST_F(Picking, OutlinesMissAndNearerWins) {
    // Orthographic: every face is either a unit square or edge-on; the front face z = 2 wins inside.
    struct Case { float x, y; int index; } cases[] = {
        {0.5f, 0.5f, 1}, {0.0f, 0.5f, -1}, {1.0f, 0.5f, -1}, {0.5f, 1.0f, -1}, {0.25f, 0.75f, 1}, {2, 2, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EX_PICKINFO *info = nullptr;
        EXPECT_EQ(cubrix->Pick(&device, &info, c.x, c.y), S_OK);
        if (c.index < 0) {
            EXPECT_EQ(info, nullptr);
        } else {
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->index, static_cast<uint32_t>(c.index));
        }
        delete info;
    }
}
