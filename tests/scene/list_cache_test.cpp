// The kept lists on a recording device: Paint only when the scene, the painter or the device changes, the
// scene in a few draw calls, the material sources put back, and the device left as Draw leaves it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "painters/default_painter.h"
#include "scene/list_cache.h"
#include "tests/harness/bar_scenes.h"
#include "tests/harness/counting_painter.h"
#include "tests/harness/recording_device.h"
#include "tests/harness/scripted_d3d.h"
#include "tests/harness/stub_painter.h"

using namespace harness;

namespace {

// Records as RecordingDevice does, and keeps the render states as a device would.
class StateDevice : public RecordingDevice {
public:
    std::map<DWORD, DWORD> states;
    HRESULT __stdcall SetRenderState(D3DRENDERSTATETYPE type, DWORD value) override {
        states[type] = value;
        return D3D_OK;
    }
    HRESULT __stdcall GetRenderState(D3DRENDERSTATETYPE type, LPDWORD value) override {
        *value = states.count(type) ? states[type] : 0xC0DEu;
        return D3D_OK;
    }
    // No Direct3D object to make vertex buffers from: the kept lists are given from memory, every call seen.
    HRESULT __stdcall GetDirect3D(IDirect3D7 **d3d) override {
        *d3d = nullptr;
        return E_NOTIMPL;
    }
    size_t Count(DeviceCall::Kind kind) const {
        size_t n = 0;
        for (const DeviceCall &c : calls) n += c.kind == kind;
        return n;
    }
    const DeviceCall *Last(DeviceCall::Kind kind) const {
        for (auto c = calls.rbegin(); c != calls.rend(); ++c)
            if (c->kind == kind) return &*c;
        return nullptr;
    }
};

// The built-in painter, made before the count that answers with it and released after it.
struct BuiltInPainter {
    IBarPainter *builtIn = CreateDefaultPainter();
    ~BuiltInPainter() { builtIn->Release(); }
};

// The built-in painter, counted.
class CountedPainter : private BuiltInPainter, public CountingPainter {
public:
    CountedPainter() : CountingPainter("counted", builtIn) {}
};

// A row of n unit bars with values 0, 7, 14, ...
BarColumns Row(uint32_t n) {
    BarColumns bars;
    for (uint32_t i = 0; i < n; ++i) bars.Add(2.0 * i, 0, 0, 2.0 * i + 1, 1, 1, 7.0 * i);
    return bars;
}

TEST(ListCache, PaintsOnlyWhenTheSceneThePainterOrTheDeviceChanged) {
    TExtendedCubrix *scene = CreateCubrix();
    ASSERT_EQ(scene->ImportData(Row(10).Matrix()), 1);
    CountedPainter painter;
    scene->SetPainter(&painter);
    StateDevice first, second;
    TBarListCache cache;
    const struct Step {
        const char *what;
        std::function<void()> change;
        StateDevice *device;
        int paints;
    } steps[] = {
        {"first frame", [] {}, &first, 10},
        {"nothing changed", [] {}, &first, 0},
        {"nothing changed again", [] {}, &first, 0},
        {"selected", [&] { scene->SetSelected(4); }, &first, 10},
        {"clipped", [&] { scene->SetClipping(0, 0, 0, 9, 1, 1); }, &first, 10},
        {"clipping reset", [&] { scene->ResetClipping(); }, &first, 10},
        {"the painter set again", [&] { scene->SetPainter(&painter); }, &first, 10},
        {"imported", [&] { scene->ImportData(Row(12).Matrix()); }, &first, 12},
        {"another device", [] {}, &second, 12},
        {"the device made anew", [&] { cache.Forget(); }, &second, 12},
        {"nothing changed at last", [] {}, &second, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const int before = painter.paints;
        EXPECT_EQ(cache.Draw(*scene, step.device), 0);
        EXPECT_EQ(painter.paints - before, step.paints);
        EXPECT_GE(cache.LastDrawCalls(), 1u) << "every frame draws the bars";
    }
    scene->Release();
}

TEST(ListCache, FewDrawCallsAndTheDeviceLeftAsDrawLeavesIt) {
    TExtendedCubrix *scene = CreateCubrix();
    IBarPainter *builtIn = CreateDefaultPainter();
    scene->SetPainter(builtIn);
    // 6,000 bars take three lists of at most 65,535 vertices; a selected bar in the middle adds a run of its own.
    const struct Case {
        uint32_t bars;
        int selected;
        uint32_t drawCalls;
    } cases[] = {{6000, -1, 3}, {6000, 3000, 5}, {1, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bars << " bars, selected " << c.selected);
        ASSERT_EQ(scene->ImportData(Row(c.bars).Matrix()), 1);
        scene->SetSelected(c.selected);
        StateDevice kept, fans;
        kept.states[D3DRENDERSTATE_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
        kept.states[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
        const std::map<DWORD, DWORD> statesBefore = kept.states;
        TBarListCache cache;
        EXPECT_EQ(cache.Draw(*scene, &kept), 0);
        EXPECT_EQ(scene->Draw(&fans), 0);
        EXPECT_EQ(cache.LastDrawCalls(), c.drawCalls);
        EXPECT_EQ(kept.Count(DeviceCall::DrawIndexedPrimitive), c.drawCalls);
        // A material per run and one for the end at most, a texture per run at most.
        EXPECT_LE(kept.Count(DeviceCall::SetMaterial), (c.selected >= 0 ? 3u : 1u) + 1u);
        EXPECT_LE(kept.Count(DeviceCall::SetTexture), c.selected >= 0 ? 3u : 1u);
        for (const DeviceCall &call : kept.calls)
            if (call.kind == DeviceCall::DrawIndexedPrimitive) {
                EXPECT_LE(call.vertexCount, 65535u);
                EXPECT_EQ(call.primitive, D3DPT_TRIANGLELIST);
                // The built-in painter's diffuse colour is every bar's: one colour a vertex, no texture.
                EXPECT_EQ(call.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE));
            }
        for (const auto &state : kept.states) {
            const auto was = statesBefore.find(state.first);
            EXPECT_EQ(state.second, was == statesBefore.end() ? 0xC0DEu : was->second) << "state " << state.first;
        }
        ASSERT_NE(kept.Last(DeviceCall::SetMaterial), nullptr);
        EXPECT_EQ(std::memcmp(&kept.Last(DeviceCall::SetMaterial)->material,
                              &fans.Last(DeviceCall::SetMaterial)->material, sizeof(D3DMATERIAL7)),
                  0);
        EXPECT_EQ(kept.Last(DeviceCall::SetTexture)->texture, fans.Last(DeviceCall::SetTexture)->texture);
    }
    scene->Release();
    builtIn->Release();
}

// Takes a given number of vertex buffers, then none: as a device whose memory for them is full.
class FullD3D : public FakeD3D {
public:
    FullD3D(Script &s, size_t room) : FakeD3D(s), script_(s), room_(room) {}
    HRESULT __stdcall CreateVertexBuffer(D3DVERTEXBUFFERDESC *desc, IDirect3DVertexBuffer7 **buffer,
                                         DWORD) override {
        if (made_ == room_) return DDERR_OUTOFVIDEOMEMORY;
        ++made_;
        *buffer = new FakeBuffer(script_, "vb", *desc);
        return D3D_OK;
    }

private:
    Script &script_;
    size_t room_, made_ = 0;
};

// The kept lists' calls from buffers and from memory.
class BufferDevice : public StateDevice {
public:
    BufferDevice(Script &s, size_t room) : d3d(s, room) {}
    FullD3D d3d;
    size_t fromBuffers = 0;
    HRESULT __stdcall GetDirect3D(IDirect3D7 **out) override {
        *out = &d3d;
        return D3D_OK;
    }
    HRESULT __stdcall DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE, IDirect3DVertexBuffer7 *, DWORD, DWORD, WORD *,
                                             DWORD, DWORD) override {
        ++fromBuffers;
        return D3D_OK;
    }
};

TEST(ListCache, WhatTheDeviceTakesNoBuffersForIsDrawnFromMemory) {
    TExtendedCubrix *scene = CreateCubrix();
    IBarPainter *builtIn = CreateDefaultPainter();
    scene->SetPainter(builtIn);
    // 6,000 bars fill three buffers of 2,730.
    ASSERT_EQ(scene->ImportData(Row(6000).Matrix()), 1);
    uint32_t allFaces = 0;
    for (size_t room : {size_t{3}, size_t{2}, size_t{0}}) {
        SCOPED_TRACE(testing::Message() << "room for " << room << " buffers");
        Script script;
        BufferDevice device(script, room);
        TBarListCache cache;
        EXPECT_EQ(cache.Draw(*scene, &device), 0);
        EXPECT_EQ(cache.VertexBuffers(), room);
        EXPECT_EQ(device.fromBuffers, room);
        EXPECT_EQ(device.Count(DeviceCall::DrawIndexedPrimitive), 3 - room);
        for (const DeviceCall &call : device.calls)
            if (call.kind == DeviceCall::DrawIndexedPrimitive) {
                EXPECT_EQ(call.fvf, cache.VertexFvf());
            }
        EXPECT_EQ(cache.LastDrawCalls(), 3u);
        // 28 bytes a vertex, 24 vertices a bar, for the bars beyond the buffers.
        const size_t inMemory = room >= 3 ? 0 : 6000 - 2730 * room;
        EXPECT_GE(cache.HeldBytes(), inMemory * 24 * 28);
        if (room == 3) allFaces = cache.LastFaces();
        EXPECT_EQ(cache.LastFaces(), allFaces) << "the same faces wherever the vertices are";
    }
    scene->Release();
    builtIn->Release();
}

// Diffuse from the value, ambient one colour: the built-in painter's sharing the other way round.
class VaryingDiffusePainter : public StubPainter {
public:
    VaryingDiffusePainter() : StubPainter("varying diffuse") {}
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *) override {
        const float v = static_cast<float>(value % 100) / 100.0f;
        *m = {};
        if (selected) m->emissive = {{0.4f}, {0.4f}, {0.4f}, {0.4f}};
        m->diffuse = {{v}, {0.5f}, {1.0f - v}, {0.5f}};
        m->ambient = {{0.2f}, {0.3f}, {0.4f}, {1.0f}};
        m->power = 20.0f;
        *texture = nullptr;
        return 0;
    }
};

// The material sources each draw call of the bars sees, and the material's diffuse and ambient then.
class SourceDevice : public StateDevice {
public:
    struct Seen {
        DWORD colourVertex, diffuseSource, ambientSource;
        D3DMATERIAL7 material;
    };
    std::vector<Seen> seen;
    HRESULT __stdcall DrawIndexedPrimitive(D3DPRIMITIVETYPE primitive, DWORD fvf, void *vertices, DWORD vertexCount,
                                           WORD *indices, DWORD indexCount, DWORD flags) override {
        const DeviceCall *m = Last(DeviceCall::SetMaterial);
        seen.push_back({states[D3DRENDERSTATE_COLORVERTEX], states[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE],
                        states[D3DRENDERSTATE_AMBIENTMATERIALSOURCE], m ? m->material : D3DMATERIAL7{}});
        return StateDevice::DrawIndexedPrimitive(primitive, fvf, vertices, vertexCount, indices, indexCount, flags);
    }
};

TEST(ListCache, AColourEveryBarOfARunSharesComesFromTheMaterial) {
    TExtendedCubrix *scene = CreateCubrix();
    ASSERT_EQ(scene->ImportData(Row(10).Matrix()), 1);
    // The selected bar in the middle is a run of one, where both colours are shared.
    scene->SetSelected(4);
    IBarPainter *builtIn = CreateDefaultPainter();
    VaryingDiffusePainter varying;
    StepPainter steps;
    const DWORD M = D3DMCS_MATERIAL, C1 = D3DMCS_COLOR1, C2 = D3DMCS_COLOR2;
    const struct Case {
        IBarPainter *painter;
        DWORD sources[3][2];  // diffuse, ambient of the three runs
        float diffuseRed, ambientRed;
    } cases[] = {
        // One colour varies in each: the vertices carry it alone, as their first colour.
        {builtIn, {{M, C1}, {M, M}, {M, C1}}, 0.7f, 1.0f},
        {&varying, {{C1, M}, {M, M}, {C1, M}}, 0.0f, 0.2f},
        // Both vary: two colours a vertex.
        {&steps, {{C1, C2}, {M, M}, {C1, C2}}, 0.0f, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.painter->GetName());
        scene->SetPainter(c.painter);
        SourceDevice device;
        TBarListCache cache;
        EXPECT_EQ(cache.Draw(*scene, &device), 0);
        ASSERT_EQ(device.seen.size(), 3u) << "before, the selected bar, after";
        for (size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE(testing::Message() << "run " << r);
            EXPECT_EQ(device.seen[r].colourVertex, static_cast<DWORD>(TRUE));
            EXPECT_EQ(device.seen[r].diffuseSource, c.sources[r][0]);
            EXPECT_EQ(device.seen[r].ambientSource, c.sources[r][1]);
        }
        // The first run's material carries its first bar's colours, unrounded.
        EXPECT_EQ(device.seen[0].material.diffuse.r, c.diffuseRed);
        EXPECT_EQ(device.seen[0].material.ambient.r, c.ambientRed);
    }
    scene->Release();
    builtIn->Release();
}

}  // namespace
