// The efficient mode's narrowed pick against the full pick on a real device: the same result at every point
// of every view, the camera inside the scene and a corner on the camera plane included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene/extended_cubrix.h"
#include "scene/pick_narrowing.h"
#include "tests/harness/bar_scenes.h"
#include "tests/harness/d3d_context.h"
#include "tests/harness/matrix.h"

using namespace harness;

namespace {

// A tensor mesh of 4 x 4 x 3 touching unit cells about the origin, a bar apart beside it, and a copy of
// cell 5 last: the copy ties with cell 5 at every depth, and the lower index must win in both picks.
BarColumns Mesh() {
    BarColumns bars;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                bars.Add(i - 2, j - 2, k - 1.5, i - 1, j - 1, k - 0.5, bars.Rows());
    bars.Add(2.5, -0.5, -0.5, 3.2, 0.5, 0.5, bars.Rows());
    bars.Add(-1, -1, -1.5, 0, 0, -0.5, bars.Rows());
    return bars;
}

enum class Filter { None, ValueRange, Slice };

struct Case {
    const char *name;
    float yaw, pitch;  // the world's turn
    float distance;    // the view's shift along z: small puts the camera inside the mesh
    Filter filter;
    bool cornerOnCameraPlane;  // distance chosen so that the mesh's corner (2, 2, 1.5) has w = 0
};

// The device's screen corners of every bar, as the full pick sees them.
std::vector<D3DTLVERTEX> DeviceCorners(IDirect3DDevice7 *device, const TExtendedCubrix &scene) {
    std::vector<D3DTLVERTEX> out;
    IDirect3D7 *d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d))) return out;
    D3DVERTEXBUFFERDESC desc = {sizeof desc, D3DVBCAPS_SYSTEMMEMORY | D3DVBCAPS_DONOTCLIP, D3DFVF_VERTEX,
                                8 * scene.count};
    IDirect3DVertexBuffer7 *source = nullptr, *destination = nullptr;
    void *data = nullptr;
    if (SUCCEEDED(d3d->CreateVertexBuffer(&desc, &source, 0)) &&
        SUCCEEDED(source->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, nullptr))) {
        for (uint32_t i = 0; i < scene.count; ++i)
            std::memcpy(static_cast<char *>(data) + 256 * i, scene.bars[i]->vertices, 256);
        source->Unlock();
        desc.dwFVF = D3DFVF_TLVERTEX;
        if (SUCCEEDED(d3d->CreateVertexBuffer(&desc, &destination, 0)) &&
            SUCCEEDED(destination->ProcessVertices(D3DVOP_TRANSFORM, 0, 8 * scene.count, source, 0, device,
                                                   D3DPV_DONOTCOPYDATA)) &&
            SUCCEEDED(destination->Lock(DDLOCK_WAIT | DDLOCK_READONLY, &data, nullptr))) {
            const auto *t = static_cast<const D3DTLVERTEX *>(data);
            out.assign(t, t + 8 * scene.count);
            destination->Unlock();
        }
    }
    if (destination) destination->Release();
    if (source) source->Release();
    d3d->Release();
    return out;
}

// Screen points for a view: a lattice off the pixel centres, and beside each bar's outermost corners on the
// device's screen, a few float steps towards the bar's middle, where a narrowing without margin would err.
std::vector<std::pair<float, float>> PointsFor(const std::vector<D3DTLVERTEX> &corners, uint32_t count) {
    std::vector<std::pair<float, float>> points;
    // Kept small: every point costs two picks, and the 32-bit device's are slow (minutes on two cores).
    for (int i = 0; i < 13; ++i)
        for (int j = 0; j < 13; ++j) points.push_back({1.3f + 16.2f * i, 0.7f + 16.1f * j});
    for (uint32_t b = 0; b < count; ++b) {
        const D3DTLVERTEX *t = corners.data() + 8 * b;
        float mx = 0, my = 0;
        bool finite = true;
        for (int c = 0; c < 8; ++c) {
            finite = finite && std::isfinite(t[c].sx) && std::isfinite(t[c].sy) && t[c].rhw > 0;
            mx += t[c].sx / 8;
            my += t[c].sy / 8;
        }
        if (!finite) continue;
        int extreme[4] = {0, 0, 0, 0};
        for (int c = 1; c < 8; ++c) {
            if (t[c].sx < t[extreme[0]].sx) extreme[0] = c;
            if (t[c].sx > t[extreme[1]].sx) extreme[1] = c;
            if (t[c].sy < t[extreme[2]].sy) extreme[2] = c;
            if (t[c].sy > t[extreme[3]].sy) extreme[3] = c;
        }
        // From the outermost corner along the axis it is outermost on, and towards the middle.
        for (int side = 0; side < 4; ++side)
            for (bool diagonal : {false, true})
                for (int steps : {1, 3}) {
                    float x = t[extreme[side]].sx, y = t[extreme[side]].sy;
                    for (int s = 0; s < steps; ++s) {
                        if (side < 2 || diagonal) x = std::nextafter(x, mx);
                        if (side >= 2 || diagonal) y = std::nextafter(y, my);
                    }
                    points.push_back({x, y});
                }
    }
    return points;
}

class PickNarrowing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_STREQ(ctx.error(), "");
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
        ASSERT_EQ(cubrix->ImportData(Mesh().Matrix()), 1);
    }
    void TearDown() override {
        if (cubrix != nullptr) cubrix->Release();
    }
    void SetView(const Case &c) {
        const D3DMATRIX world = Multiply(AboutVertical(c.yaw), Turn(1, 0, 0, c.pitch));
        float distance = c.distance;
        if (c.cornerOnCameraPlane) distance = -(2 * world._13 + 2 * world._23 + 1.5f * world._33 + world._43);
        D3DMATRIX view = Identity();
        view._43 = distance;
        ASSERT_EQ(ctx.device()->SetTransform(D3DTRANSFORMSTATE_WORLD, const_cast<D3DMATRIX *>(&world)), D3D_OK);
        ASSERT_EQ(ctx.device()->SetTransform(D3DTRANSFORMSTATE_VIEW, &view), D3D_OK);
    }

    D3dContext ctx;
    TExtendedCubrix *cubrix = nullptr;
};

TEST_F(PickNarrowing, SameBarAsTheFullPickEverywhere) {
    const Case cases[] = {
        {"front", 0, 0, 10, Filter::None, false},
        {"turned", 0.6f, 0.4f, 10, Filter::None, false},
        {"steep, from below and behind", 2.3f, -1.1f, 8, Filter::None, false},
        {"close", -0.4f, 0.9f, 4, Filter::None, false},
        {"camera inside the mesh", 0.3f, 0.2f, 1.0f, Filter::None, false},
        {"camera inside, turned back", 3.5f, 0.7f, 0.2f, Filter::None, false},
        {"a corner on the camera plane", 0.5f, 0.3f, 0, Filter::None, true},
        {"a corner on the camera plane, turned", 2.2f, -0.45f, 0, Filter::None, true},
        {"value range", 0.6f, 0.4f, 10, Filter::ValueRange, false},
        {"value range, camera inside", 0.3f, 0.2f, 1.0f, Filter::ValueRange, false},
        {"slice", 0.6f, 0.4f, 10, Filter::Slice, false},
    };
    int allMisses = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetView(c);
        cubrix->ResetValueRange();
        cubrix->ResetSlice();
        if (c.filter == Filter::ValueRange) ASSERT_TRUE(cubrix->SetValueRange(9, 30));
        if (c.filter == Filter::Slice) ASSERT_TRUE(cubrix->SetSlice(2, 0.2f));
        const std::vector<D3DTLVERTEX> corners = DeviceCorners(ctx.device(), *cubrix);
        ASSERT_EQ(corners.size(), 8u * cubrix->count);
        int hits = 0, misses = 0, differ = 0;
        for (const auto &p : PointsFor(corners, cubrix->count)) {
            EX_PICKINFO *full = nullptr, *narrowed = nullptr;
            const HRESULT fullHr = cubrix->Pick(ctx.device(), &full, p.first, p.second);
            const HRESULT narrowedHr = cubrix->PickNarrowed(ctx.device(), &narrowed, p.first, p.second);
            EXPECT_EQ(fullHr, S_OK);
            EXPECT_EQ(narrowedHr, S_OK);
            const bool same = (full == nullptr) == (narrowed == nullptr) &&
                              (full == nullptr || std::memcmp(full, narrowed, sizeof *full) == 0);
            if (!same && ++differ <= 5)
                ADD_FAILURE() << "at (" << p.first << ", " << p.second << "): full "
                              << (full ? static_cast<int>(full->index) : -1) << ", narrowed "
                              << (narrowed ? static_cast<int>(narrowed->index) : -1);
            (full ? hits : misses)++;
            if (full && full->index == 49u) ADD_FAILURE() << "the copy of a cell beat its original";
            delete full;
            delete narrowed;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(hits, 50);
        allMisses += misses;
    }
    // The views from outside hold empty points too.
    EXPECT_GT(allMisses, 200);
}

TEST_F(PickNarrowing, KeepsTheBarsUnderThePointAndAllAtTheCamera) {
    struct Expect {
        Case view;
        float x, y, z;              // a world point projected from the front view, else screen x and y
        uint32_t least, most;       // bounds on the candidates
        int index;                  // the pick's bar, -1 none
    } cases[] = {
        // Over cell 5's near face only its column's three cells and its copy have the point in their
        // screen rectangles; the copy ties and loses.
        {{"front, over cell 5", 0, 0, 10, Filter::None, false}, -0.5f, -0.5f, -1.5f, 4, 4, 5},
        {{"front, an empty point", 0, 0, 10, Filter::None, false}, 2, 2, 0, 0, 0, -1},
        // The camera on the plane z = -0.5: the 34 bars with a corner there or behind it stay, beside the
        // four far cells about the centre.
        {{"camera inside", 0, 0, 0.5f, Filter::None, false}, 100.5f, 100.5f, 0, 34, 38, -2},
    };
    for (const Expect &e : cases) {
        SCOPED_TRACE(e.view.name);
        SetView(e.view);
        float x = e.x, y = e.y, z;
        if (e.z != 0) D3dContext::Project(e.x, e.y, e.z, &x, &y, &z);
        std::vector<uint32_t> candidates;
        ASSERT_TRUE(pick_narrowing::Candidates(ctx.device(), *cubrix, x, y, candidates));
        EXPECT_GE(candidates.size(), e.least);
        EXPECT_LE(candidates.size(), e.most);
        for (size_t i = 1; i < candidates.size(); ++i) EXPECT_LT(candidates[i - 1], candidates[i]);
        if (e.index == -2) continue;
        EX_PICKINFO *info = nullptr;
        EXPECT_EQ(cubrix->PickNarrowed(ctx.device(), &info, x, y), S_OK);
        EXPECT_EQ(info ? static_cast<int>(info->index) : -1, e.index);
        delete info;
    }
}

}  // namespace
