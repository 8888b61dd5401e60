// DrawLists against Draw on recording devices: the same painter and state calls, the same triangles in the
// same order under the same material and texture, in fewer draw calls.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/harness/stub_painter.h"
#include "painters/default_painter.h"
#include "tests/harness/recording_device.h"
#include "scene/list_drawing.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/bar_scenes.h"

using namespace harness;

namespace {

// A triangle as the device rasterises it, with the state it is drawn under.
struct Triangle {
    D3DVERTEX v[3];
    D3DMATERIAL7 material;
    IDirectDrawSurface7 *texture;
    bool operator==(const Triangle &o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// Records the calls as RecordingDevice does, and expands every fan or list into its triangles.
class TriangleDevice : public RecordingDevice {
public:
    std::vector<Triangle> triangles;
    int lists = 0;

    HRESULT __stdcall SetMaterial(D3DMATERIAL7 *data) override {
        material_ = *data;
        return RecordingDevice::SetMaterial(data);
    }
    HRESULT __stdcall SetTexture(DWORD stage, IDirectDrawSurface7 *surface) override {
        texture_ = surface;
        return RecordingDevice::SetTexture(stage, surface);
    }
    HRESULT __stdcall DrawIndexedPrimitive(D3DPRIMITIVETYPE primitive, DWORD fvf, void *vertices, DWORD vertexCount,
                                           WORD *indices, DWORD indexCount, DWORD flags) override {
        const auto *v = static_cast<const D3DVERTEX *>(vertices);
        auto add = [&](WORD a, WORD b, WORD c) {
            Triangle t;
            std::memset(&t, 0, sizeof t);
            EXPECT_LT(a < b ? (b < c ? c : b) : (a < c ? c : a), vertexCount) << "index beyond the vertex count";
            t.v[0] = v[a];
            t.v[1] = v[b];
            t.v[2] = v[c];
            t.material = material_;
            t.texture = texture_;
            triangles.push_back(t);
        };
        if (primitive == D3DPT_TRIANGLEFAN) {
            // Corners in the order the rasteriser here takes a fan apart, from the triangle's second corner.
            for (DWORD i = 1; i + 1 < indexCount; ++i) add(indices[i], indices[i + 1], indices[0]);
        } else if (primitive == D3DPT_TRIANGLELIST) {
            EXPECT_EQ(indexCount % 3, 0u);
            for (DWORD i = 0; i + 2 < indexCount; i += 3) add(indices[i], indices[i + 1], indices[i + 2]);
            ++lists;
        } else {
            ADD_FAILURE() << "primitive " << primitive;
        }
        EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_VERTEX));
        EXPECT_EQ(flags, 0u);
        return RecordingDevice::DrawIndexedPrimitive(primitive, fvf, vertices, vertexCount, indices, indexCount,
                                                     flags);
    }

    // The SetMaterial and SetTexture calls with what they set, draws left out.
    std::vector<DeviceCall> StateCalls() const {
        std::vector<DeviceCall> out;
        for (const DeviceCall &c : calls)
            if (c.kind != DeviceCall::DrawIndexedPrimitive) out.push_back(c);
        return out;
    }

private:
    D3DMATERIAL7 material_ = {};
    IDirectDrawSurface7 *texture_ = nullptr;
};

// A material from the value and the selection; the texture changes at every value of 10 and is otherwise
// left as it was, so bars also inherit the previous bar's texture.
class ValuePainter : public StubPainter {
public:
    ValuePainter() : StubPainter("value painter") {}
    std::vector<int> painted;
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *) override {
        painted.push_back(value * 2 + selected);
        std::memset(m, 0, sizeof *m);
        m->power = static_cast<float>(value);
        m->emissive.r = static_cast<float>(selected);
        if (value == 10) *texture = reinterpret_cast<IDirectDrawSurface7 *>(static_cast<uintptr_t>(0x1000 + painted.size()));
        return 0;
    }
};

struct ListCase {
    const char *name;
    std::vector<std::vector<double>> rows;
    int selected;
    bool clip;               // clipping box (0, 0, 0)..(10, 10, 10)
    int listsSeparate;       // draw calls bar by bar
    int listsMerged;         // draw calls with equal bars merged
};

std::vector<std::vector<double>> EqualBars(int n) {
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < n; ++i) rows.push_back({i * 1.0, 0, 0, i + 0.5, 1, 1, 3});
    return rows;
}

class ListDrawing : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListDrawing, SamePaintsStateAndTrianglesAsTheFans) {
    const ListCase &c = GetParam();
    struct Run {
        TriangleDevice device;
        ValuePainter painter;
    };
    Run fans, separate, merged;
    auto draw = [&](Run &run, int mode) {
        auto *cubrix = CreateCubrix();
        ASSERT_NE(cubrix, nullptr);
        ASSERT_EQ(cubrix->ImportData(BarColumns().Matrix()), 1);
        BarColumns bars;
        for (const auto &row : c.rows) bars.Add(row[0], row[1], row[2], row[3], row[4], row[5], row[6]);
        ASSERT_EQ(cubrix->ImportData(bars.Matrix()), 1);
        cubrix->SetSelected(c.selected);
        if (c.clip) {
            ASSERT_EQ(cubrix->SetClipping(0, 0, 0, 10, 10, 10), 1);
        }
        cubrix->SetPainter(&run.painter);
        EXPECT_EQ(mode == 0 ? cubrix->Draw(&run.device) : cubrix->DrawLists(&run.device, mode == 2), 0);
        cubrix->Release();
    };
    draw(fans, 0);
    draw(separate, 1);
    draw(merged, 2);
    for (Run *run : {&separate, &merged}) {
        SCOPED_TRACE(run == &merged ? "merged" : "bar by bar");
        EXPECT_EQ(run->painter.painted, fans.painter.painted);
        const std::vector<DeviceCall> want = fans.device.StateCalls(), got = run->device.StateCalls();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, want[i].kind) << i;
            EXPECT_EQ(std::memcmp(&got[i].material, &want[i].material, sizeof got[i].material), 0) << i;
            EXPECT_EQ(got[i].texture, want[i].texture) << i;
        }
        ASSERT_EQ(run->device.triangles.size(), fans.device.triangles.size());
        for (size_t i = 0; i < fans.device.triangles.size(); ++i)
            EXPECT_TRUE(run->device.triangles[i] == fans.device.triangles[i]) << "triangle " << i;
    }
    EXPECT_EQ(separate.device.lists, c.listsSeparate);
    EXPECT_EQ(merged.device.lists, c.listsMerged);
}

// Values 3 and 3 share a material; each 10 sets a new texture, which later bars inherit; the selected bar has
// a material of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListDrawing,
    ::testing::Values(
        ListCase{"empty", {}, -1, false, 0, 0},
        ListCase{"equalNeighboursMerge", {{0, 0, 0, 1, 1, 1, 3}, {2, 0, 0, 3, 1, 1, 3}, {4, 0, 0, 5, 1, 1, 4}},
                 -1, false, 3, 2},
        ListCase{"selectionSplitsTheRun", {{0, 0, 0, 1, 1, 1, 3}, {2, 0, 0, 3, 1, 1, 3}, {4, 0, 0, 5, 1, 1, 3}},
                 1, false, 3, 3},
        ListCase{"newTextureSplitsTheRun",
                 {{0, 0, 0, 1, 1, 1, 10}, {2, 0, 0, 3, 1, 1, 10}, {4, 0, 0, 5, 1, 1, 3}, {6, 0, 0, 7, 1, 1, 3}},
                 -1, false, 4, 3},
        // Bar 1 is hidden and equal to bar 0, bar 2 hidden and different: bar 0 is drawn before bar 2's state.
        ListCase{"hiddenBarsSetStateButDrawNothing",
                 {{1, 1, 1, 2, 2, 2, 3}, {11, 1, 1, 12, 2, 2, 3}, {-5, 1, 1, -4, 2, 2, 4}, {3, 1, 1, 4, 2, 2, 3},
                  {0, 0, 0, 20, 20, 20, 3}},
                 -1, true, 3, 2},
        ListCase{"longRunSplitsAtTheListSize", EqualBars(kBarsPerList + 6), -1, false,
                 static_cast<int>(kBarsPerList) + 6, 2}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST(BuiltInPainter, OnlyTheLibrarysOwnPaintersCount) {
    IBarPainter *builtIn = CreateDefaultPainter();
    ValuePainter other;
    EXPECT_TRUE(IsBuiltInPainter(builtIn));
    EXPECT_FALSE(IsBuiltInPainter(&other));
    EXPECT_FALSE(IsBuiltInPainter(nullptr));
    builtIn->Release();
}

}  // namespace
