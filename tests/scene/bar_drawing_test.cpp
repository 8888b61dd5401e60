// Draw: the calls per bar on a recording device, with a recording painter; each bar drawn as its six sides,
// lit from outside and facing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/harness/recording_device.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

namespace {
// Arguments of one Paint call. The material and texture members are the caller's addresses, whose
// contents change with later bars, so textureSeen saves what the texture variable held on entry.
struct PaintCall {
    int value, selected;
    D3DMATERIAL7 *material;
    IDirectDrawSurface7 **texture;
    IDirectDrawSurface7 *textureSeen;
    IDirect3DDevice7 *device;
};

// Writes a per-call material and hands out scripted textures; "keep" leaves the texture variable alone.
class RecordingPainter : public IBarPainter {
public:
    std::vector<PaintCall> calls;
    std::vector<IDirectDrawSurface7 *> textures;  // per call; kKeep leaves the variable as it is
    static IDirectDrawSurface7 *const kKeep;

    // AddRef and Release fail the test too, so neither setting the painter, drawing nor releasing
    // the scene may touch its reference count. The painter is a plain fixture member and is not
    // freed through Release.
    HRESULT __stdcall QueryInterface(REFIID, void **) override { return Unexpected(); }
    ULONG __stdcall AddRef() override { return Unexpected(); }
    ULONG __stdcall Release() override { return Unexpected(); }
    const char *__stdcall GetName() override { Unexpected(); return ""; }
    void __stdcall AttachDevice(IDirect3DDevice7 *) override { Unexpected(); }
    void __stdcall DetachDevice(IDirect3DDevice7 *) override { Unexpected(); }
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *material, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *device) override {
        // Recorded before anything is written, because *texture must be read while it still holds
        // the value left by the previous bar.
        calls.push_back({value, selected, material, texture, *texture, device});
        std::memset(material, 0, sizeof *material);
        // Power carries the bar's value, so a device call can be matched to the Paint call that
        // prepared its material.
        material->power = static_cast<float>(value);
        const size_t n = calls.size() - 1;
        // Calls beyond the end of the script also leave the variable alone, so an empty script
        // never changes the texture.
        if (n < textures.size() && textures[n] != kKeep) *texture = textures[n];
        // Draw is still expected to return 0, so a nonzero result here shows that the painter's
        // return value is not passed on.
        return 77;
    }

private:
    static HRESULT Unexpected() {
        ADD_FAILURE() << "the scene builder must not call this painter operation";
        return E_NOTIMPL;
    }
};
// A marker separate from null is needed because null is itself a texture that a painter may hand
// out. It is compared and never stored in the texture variable.
IDirectDrawSurface7 *const RecordingPainter::kKeep = reinterpret_cast<IDirectDrawSurface7 *>(-1);

// Distinct made-up addresses, for example 0x1000 for 1 and 0x3000 for 3, that serve only for
// comparison. They must not be dereferenced, and n = 0 would give null.
IDirectDrawSurface7 *FakeSurface(int n) { return reinterpret_cast<IDirectDrawSurface7 *>(0x1000 * n); }

float Coordinate(const D3DVERTEX &v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
float NormalPart(const D3DVERTEX &v, int axis) { return axis == 0 ? v.nx : axis == 1 ? v.ny : v.nz; }

// Checks that a fan is one whole side of the box its vertex list shows, lit from outside and kept by the
// device's default culling; returns the side (axis * 2, + 1 at the maximum), -1 when it is none.
int ExpectSideOfTheBox(const DeviceCall &c) {
    float low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        low[a] = high[a] = Coordinate(c.snapshot[0], a);
        for (const D3DVERTEX &corner : c.snapshot) {
            low[a] = std::min(low[a], Coordinate(corner, a));
            high[a] = std::max(high[a], Coordinate(corner, a));
        }
    }
    EXPECT_EQ(c.indices.size(), 4u);
    if (c.indices.size() != 4) return -1;
    D3DVERTEX v[4];
    for (int k = 0; k < 4; ++k) v[k] = c.snapshot[c.indices[k] & 7];
    // The one axis on which all four corners are at the same end of the box.
    int axis = -1;
    bool atMax = false;
    for (int a = 0; a < 3; ++a)
        for (bool end : {false, true}) {
            bool all = true;
            for (const D3DVERTEX &corner : v) all = all && Coordinate(corner, a) == (end ? high[a] : low[a]);
            if (all) axis = a, atMax = end;
        }
    EXPECT_GE(axis, 0) << "the fan's corners lie on no side of the box";
    if (axis < 0) return -1;
    // The four corners of that side, each once: both ends of the two other axes.
    int corners = 0;
    for (const D3DVERTEX &corner : v) {
        int bit = 0, code = 0;
        for (int a = 0; a < 3; ++a)
            if (a != axis) code |= (Coordinate(corner, a) == high[a] ? 1 : 0) << bit++;
        corners |= 1 << code;
    }
    EXPECT_EQ(corners, 15) << "the fan does not cover the whole side";
    // Lit from outside: every corner's normal is the side's outward unit vector.
    for (const D3DVERTEX &corner : v)
        for (int a = 0; a < 3; ++a) EXPECT_EQ(NormalPart(corner, a), a == axis ? (atMax ? 1.0f : -1.0f) : 0.0f);
    // Seen from outside the fan turns clockwise, which the device's default culling (D3DCULL_CCW) keeps: in
    // its left-handed space the cross product of the first two edges then points outward.
    const float e1[3] = {v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
    const float e2[3] = {v[2].x - v[0].x, v[2].y - v[0].y, v[2].z - v[0].z};
    const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
    EXPECT_GT(atMax ? cross[axis] : -cross[axis], 0.0f) << "the fan is culled when seen from outside";
    return axis * 2 + (atMax ? 1 : 0);
}

class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
    }
    void TearDown() override { cubrix->Release(); }

    void Import(const BarColumns &m) { ASSERT_EQ(cubrix->ImportData(m.Matrix()), 1); }

    // Checks calls[at..] are the material, texture and (if drawn) six fans of bar i; returns the next index.
    size_t ExpectBar(size_t at, uint32_t i, IDirectDrawSurface7 *texture, bool drawn) {
        SCOPED_TRACE(testing::Message() << "bar " << i);
        const std::vector<DeviceCall> &calls = device.calls;
        EXPECT_GE(calls.size(), at + (drawn ? 8 : 2));
        if (calls.size() < at + (drawn ? 8 : 2)) return calls.size();
        EXPECT_EQ(calls[at].kind, DeviceCall::SetMaterial);
        EXPECT_EQ(calls[at].materialAt, &cubrix->material);
        EXPECT_EQ(calls[at + 1].kind, DeviceCall::SetTexture);
        EXPECT_EQ(calls[at + 1].stage, 0u);
        EXPECT_EQ(calls[at + 1].texture, texture);
        if (!drawn) return at + 2;
        // Six fans, one on each side of the bar's box as its corners show it (cut to the clipping box).
        int sides = 0;
        for (int f = 0; f < 6; ++f) {
            SCOPED_TRACE(testing::Message() << "face " << f);
            const DeviceCall &c = calls[at + 2 + f];
            EXPECT_EQ(c.kind, DeviceCall::DrawIndexedPrimitive);
            EXPECT_EQ(c.primitive, D3DPT_TRIANGLEFAN);
            EXPECT_EQ(c.fvf, static_cast<DWORD>(D3DFVF_VERTEX));
            EXPECT_EQ(c.vertices, cubrix->bars[i]->vertices);
            EXPECT_EQ(c.vertexCount, 8u);
            EXPECT_EQ(c.flags, 0u);
            const int side = ExpectSideOfTheBox(c);
            if (side >= 0) sides |= 1 << side;
            // Positions are what the bar shows; drawing only writes normals.
            EXPECT_EQ(c.snapshot[6].x, cubrix->bars[i]->vertices[6].x);
        }
        EXPECT_EQ(sides, 63) << "every side drawn once";
        return at + 8;
    }

    TExtendedCubrix *cubrix = nullptr;
    RecordingDevice device;
    RecordingPainter painter;
};
}  // namespace

TEST_F(Drawing, EmptySceneMakesNoCall) {
    cubrix->SetPainter(&painter);
    EXPECT_EQ(cubrix->Draw(&device), 0);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_TRUE(painter.calls.empty());
}

TEST_F(Drawing, EachBarPaintedThenMaterialTextureAndSixFans) {
    Import(BarColumns({{0, 0, 0, 1, 1, 1, 10}, {2, 0, 0, 3, 1, 1, 20}, {4, 0, 0, 5, 1, 1, 30}}));
    cubrix->SetPainter(&painter);
    cubrix->SetSelected(2);
    painter.textures = {FakeSurface(1), RecordingPainter::kKeep, FakeSurface(3)};
    EXPECT_EQ(cubrix->Draw(&device), 0);

    ASSERT_EQ(painter.calls.size(), 3u);
    const int values[3] = {10, 20, 30};
    IDirectDrawSurface7 *seen[3] = {nullptr, FakeSurface(1), FakeSurface(1)};  // the variable carries over
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(painter.calls[i].value, values[i]);
        EXPECT_EQ(painter.calls[i].selected, i == 2 ? 1 : 0);
        EXPECT_EQ(painter.calls[i].material, &cubrix->material);
        EXPECT_EQ(painter.calls[i].textureSeen, seen[i]);
        EXPECT_EQ(painter.calls[i].device, &device);
    }
    EXPECT_EQ(painter.calls[0].texture, painter.calls[2].texture);  // one variable for the whole call

    ASSERT_EQ(device.calls.size(), 24u);
    size_t at = 0;
    IDirectDrawSurface7 *used[3] = {FakeSurface(1), FakeSurface(1), FakeSurface(3)};
    for (uint32_t i = 0; i < 3; ++i) {
        // The material at the call is the one the painter just wrote.
        EXPECT_EQ(device.calls[at].material.power, static_cast<float>(values[i]));
        at = ExpectBar(at, i, used[i], true);
    }
}

TEST_F(Drawing, NoPainterUsesMaterialAsItIsAndNullTexture) {
    Import(BarColumns({{0, 0, 0, 1, 1, 1, 10}, {2, 0, 0, 3, 1, 1, 20}}));
    std::memset(&cubrix->material, 0, sizeof cubrix->material);
    cubrix->material.power = 5.0f;
    EXPECT_EQ(cubrix->Draw(&device), 0);
    ASSERT_EQ(device.calls.size(), 16u);
    EXPECT_EQ(device.calls[0].material.power, 5.0f);
    EXPECT_EQ(device.calls[8].material.power, 5.0f);
    ExpectBar(ExpectBar(0, 0, nullptr, true), 1, nullptr, true);
}

TEST_F(Drawing, SelectionNoneGivesZeroToAll) {
    Import(BarColumns({{0, 0, 0, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 0}}));
    cubrix->SetPainter(&painter);
    cubrix->SetSelected(-1);
    cubrix->Draw(&device);
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_EQ(painter.calls[0].selected, 0);
    EXPECT_EQ(painter.calls[1].selected, 0);
}

TEST_F(Drawing, ClippingHidesBarsOutsideButStillPaintsThem) {
    // Against the box (0,0,0)-(1,1,1): touching at a face is hidden, overlapping is drawn cut.
    Import(BarColumns({{1, 0, 0, 2, 1, 1, 1},
                       {0.5, 0.5, 0.5, 3, 3, 3, 2},
                       {-1, -1, -1, 2, 2, 2, 3},
                       {0, 0, -2, 1, 1, 0, 4},
                       {-3, -3, -3, -2, -2, -2, 5}}));
    cubrix->SetPainter(&painter);
    painter.textures = {FakeSurface(1), FakeSurface(2), RecordingPainter::kKeep, FakeSurface(4),
                        RecordingPainter::kKeep};
    ASSERT_EQ(cubrix->SetClipping(0, 0, 0, 1, 1, 1), 1);
    EXPECT_EQ(cubrix->Draw(&device), 0);
    EXPECT_EQ(painter.calls.size(), 5u);
    size_t at = 0;
    at = ExpectBar(at, 0, FakeSurface(1), false);
    at = ExpectBar(at, 1, FakeSurface(2), true);
    at = ExpectBar(at, 2, FakeSurface(2), true);
    at = ExpectBar(at, 3, FakeSurface(4), false);
    at = ExpectBar(at, 4, FakeSurface(4), false);
    EXPECT_EQ(at, device.calls.size());
    // Drawn cut to the box: bar 1's far corner is the box's.
    EXPECT_EQ(cubrix->bars[1]->vertices[6].x, 1.0f);
    EXPECT_EQ(cubrix->bars[1]->vertices[0].x, 0.5f);
}

TEST_F(Drawing, ImportedAfterClippingHiddenByStoredBounds) {
    Import(BarColumns({{0, 0, 0, 1, 1, 1, 0}}));
    ASSERT_EQ(cubrix->SetClipping(0, 0, 0, 1, 1, 1), 1);
    Import(BarColumns({{5, 5, 5, 6, 6, 6, 0}, {0.5, 0.5, 0.5, 9, 9, 9, 0}}));
    cubrix->Draw(&device);
    size_t at = ExpectBar(0, 0, nullptr, false);
    at = ExpectBar(at, 1, nullptr, true);
    EXPECT_EQ(at, device.calls.size());
    // Built unclipped until the box is set again.
    EXPECT_EQ(device.calls.back().snapshot[6].x, 9.0f);
}
