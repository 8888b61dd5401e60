#include "scene/list_cache.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "scene/list_drawing.h"

namespace {
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
// Bars one call takes: one list stays within the 65,535 vertices a Direct3D 7 call is documented for.
constexpr uint32_t kBarsPerCall = 65535 / kVerticesPerBar;

// A vertex colour holds 8 bits a channel within [0, 1]: a colour outside (or NaN) stays in the material.
bool FitsAVertex(const D3DCOLORVALUE &c) {
    for (float v : {c.r, c.g, c.b, c.a})
        if (!(v >= 0.0f && v <= 1.0f)) return false;
    return true;
}

// Rounded, so a colour that is a multiple of 1/255 comes back exactly.
DWORD Packed(const D3DCOLORVALUE &c) {
    auto byte = [](float v) { return static_cast<DWORD>(v * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

bool SameColour(const D3DCOLORVALUE &a, const D3DCOLORVALUE &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether a bar painted so joins the run: what the vertices do not carry is the same.
bool Joins(const D3DMATERIAL7 &run, bool runVertexColours, const D3DMATERIAL7 &bar, bool barVertexColours) {
    if (runVertexColours != barVertexColours) return false;
    if (!barVertexColours) return std::memcmp(&run, &bar, sizeof bar) == 0;
    return SameColour(run.specular, bar.specular) && SameColour(run.emissive, bar.emissive) &&
           std::memcmp(&run.power, &bar.power, sizeof bar.power) == 0;
}

// The material sources the runs draw with, and the values the device had before, put back after the bars.
const D3DRENDERSTATETYPE kSourceStates[] = {D3DRENDERSTATE_COLORVERTEX, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE,
                                            D3DRENDERSTATE_AMBIENTMATERIALSOURCE,
                                            D3DRENDERSTATE_SPECULARMATERIALSOURCE,
                                            D3DRENDERSTATE_EMISSIVEMATERIALSOURCE};
const DWORD kSourceValues[] = {TRUE, D3DMCS_COLOR1, D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_MATERIAL};
constexpr size_t kSourceCount = sizeof kSourceValues / sizeof kSourceValues[0];
}  // namespace

void TBarListCache::Make(TExtendedCubrix &scene, IDirect3DDevice7 *device) {
    // Marked first: a painter that faults inside leaves nothing that looks made.
    state_ = Stale;
    scene_ = &scene;
    revision_ = scene.Revision();
    painter_ = scene.painter;
    device_ = device;
    const uint32_t count = scene.count;
    if (count > kMaxBars) {
        state_ = TooLarge;
        return;
    }
    try {
        painted_.resize(count);
        if (indices_.empty()) {
            indices_.resize(kBarsPerCall * kIndicesPerBar);
            for (uint32_t i = 0; i < kBarsPerCall; ++i)
                WriteListIndices(&indices_[i * kIndicesPerBar], static_cast<WORD>(i * kVerticesPerBar));
        }
    } catch (const std::bad_alloc &) {
        state_ = TooLarge;
        return;
    }
    // Paint as a frame calls it: every bar in order, hidden ones too, the texture carried from bar to bar.
    IDirectDrawSurface7 *texture = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (scene.painter != nullptr)
            scene.painter->Paint(scene.bars[i]->value, static_cast<int32_t>(i) == scene.selected ? 1 : 0,
                                 &scene.material, &texture, device);
        painted_[i].material = scene.material;
        painted_[i].texture = texture;
    }
    endMaterial_ = scene.material;
    endTexture_ = texture;
    state_ = MakeGeometry(scene) ? Made : TooLarge;
}

bool TBarListCache::MakeGeometry(const TExtendedCubrix &scene) {
    uint32_t drawn = 0;
    for (uint32_t i = 0; i < scene.count; ++i)
        if (scene.IsVisible(*scene.bars[i])) ++drawn;
    try {
        // A much smaller scene than the last gives back what the last one took.
        if (vertices_.capacity() > 2 * static_cast<size_t>(drawn) * kVerticesPerBar)
            std::vector<Vertex>().swap(vertices_);
        vertices_.resize(static_cast<size_t>(drawn) * kVerticesPerBar);
        runs_.clear();
    } catch (const std::bad_alloc &) {
        std::vector<Vertex>().swap(vertices_);
        return false;
    }
    uint32_t at = 0;
    D3DVERTEX corners[kVerticesPerBar];
    for (uint32_t i = 0; i < scene.count; ++i) {
        const EX_BARINFO &bar = *scene.bars[i];
        if (!scene.IsVisible(bar)) continue;
        const Painted &p = painted_[i];
        const bool colours = FitsAVertex(p.material.diffuse) && FitsAVertex(p.material.ambient);
        if (runs_.empty() || runs_.back().texture != p.texture ||
            !Joins(runs_.back().material, runs_.back().vertexColours, p.material, colours)) {
            try {
                runs_.push_back(Run{p.material, p.texture, colours, at, 0, true, true});
            } catch (const std::bad_alloc &) {
                return false;
            }
        }
        Run &run = runs_.back();
        run.sharedDiffuse = run.sharedDiffuse && SameColour(run.material.diffuse, p.material.diffuse);
        run.sharedAmbient = run.sharedAmbient && SameColour(run.material.ambient, p.material.ambient);
        ++run.bars;
        WriteListVertices(corners, bar);
        const DWORD diffuse = colours ? Packed(p.material.diffuse) : 0;
        const DWORD ambient = colours ? Packed(p.material.ambient) : 0;
        Vertex *out = &vertices_[static_cast<size_t>(at) * kVerticesPerBar];
        for (const D3DVERTEX &c : corners)
            *out++ = Vertex{c.x, c.y, c.z, c.nx, c.ny, c.nz, diffuse, ambient, c.tu, c.tv};
        ++at;
    }
    return true;
}

HRESULT TBarListCache::Draw(TExtendedCubrix &scene, IDirect3DDevice7 *device) {
    lastDrawCalls_ = 0;
    if (state_ == Stale || scene_ != &scene || revision_ != scene.Revision() || painter_ != scene.painter ||
        device_ != device)
        Make(scene, device);
    if (state_ != Made) return scene.DrawLists(device, true);
    if (scene.count == 0) return 0;

    DWORD saved[kSourceCount] = {};
    if (!runs_.empty())
        for (size_t s = 0; s < kSourceCount; ++s) {
            device->GetRenderState(kSourceStates[s], &saved[s]);
            device->SetRenderState(kSourceStates[s], kSourceValues[s]);
        }
    // What the device holds is known only from the first call of this frame on: other drawing comes between.
    bool holds = false;
    D3DMATERIAL7 heldMaterial = {};
    IDirectDrawSurface7 *heldTexture = nullptr;
    bool heldColours = true;
    DWORD heldSources[2] = {D3DMCS_COLOR1, D3DMCS_COLOR2};
    auto source = [&](int which, D3DRENDERSTATETYPE state, DWORD value) {
        if (heldSources[which] == value) return;
        device->SetRenderState(state, value);
        heldSources[which] = value;
    };
    auto hold = [&](const D3DMATERIAL7 &material, IDirectDrawSurface7 *texture) {
        if (!holds || std::memcmp(&heldMaterial, &material, sizeof material) != 0) {
            heldMaterial = material;
            device->SetMaterial(&heldMaterial);
        }
        if (!holds || heldTexture != texture) device->SetTexture(0, texture);
        heldTexture = texture;
        holds = true;
    };
    for (const Run &run : runs_) {
        hold(run.material, run.texture);
        if (run.vertexColours != heldColours) {
            device->SetRenderState(D3DRENDERSTATE_COLORVERTEX, run.vertexColours ? TRUE : FALSE);
            heldColours = run.vertexColours;
        }
        if (run.vertexColours) {
            source(0, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, run.sharedDiffuse ? D3DMCS_MATERIAL : D3DMCS_COLOR1);
            source(1, D3DRENDERSTATE_AMBIENTMATERIALSOURCE, run.sharedAmbient ? D3DMCS_MATERIAL : D3DMCS_COLOR2);
        }
        for (uint32_t first = 0; first < run.bars; first += kBarsPerCall) {
            const uint32_t bars = run.bars - first < kBarsPerCall ? run.bars - first : kBarsPerCall;
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf,
                                         &vertices_[static_cast<size_t>(run.firstBar + first) * kVerticesPerBar],
                                         kVerticesPerBar * bars, indices_.data(), kIndicesPerBar * bars, 0);
            ++lastDrawCalls_;
        }
    }
    if (!runs_.empty())
        for (size_t s = 0; s < kSourceCount; ++s) device->SetRenderState(kSourceStates[s], saved[s]);
    // The device is left as Draw leaves it: with the last bar's material and texture.
    hold(endMaterial_, endTexture_);
    return 0;
}
