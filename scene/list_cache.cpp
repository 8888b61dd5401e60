#include "scene/list_cache.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "scene/eye.h"
#include "scene/list_drawing.h"

namespace {
constexpr DWORD kUntexturedFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;
constexpr DWORD kFvf = kUntexturedFvf | D3DFVF_TEX1;
// Bars one call (and one vertex buffer) takes: within the 65,535 vertices Direct3D 7 documents for either.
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

constexpr uint32_t kFacesPerBar = 6, kVerticesPerFace = kVerticesPerBar / kFacesPerBar,
                   kIndicesPerFace = kIndicesPerBar / kFacesPerBar;

bool CullsCounterClockwise(IDirect3DDevice7 *device) {
    DWORD mode = 0;
    return SUCCEEDED(device->GetRenderState(D3DRENDERSTATE_CULLMODE, &mode)) && mode == D3DCULL_CCW;
}

// The material sources the runs draw with, and the values the device had before, put back after the bars.
const D3DRENDERSTATETYPE kSourceStates[] = {D3DRENDERSTATE_COLORVERTEX, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE,
                                            D3DRENDERSTATE_AMBIENTMATERIALSOURCE,
                                            D3DRENDERSTATE_SPECULARMATERIALSOURCE,
                                            D3DRENDERSTATE_EMISSIVEMATERIALSOURCE};
const DWORD kSourceValues[] = {TRUE, D3DMCS_COLOR1, D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_MATERIAL};
constexpr size_t kSourceCount = sizeof kSourceValues / sizeof kSourceValues[0];
}  // namespace

void TBarListCache::Make(TExtendedCubrix &scene, IDirect3DDevice7 *device, const TBarOrder *blocks) {
    // Marked first: a painter that faults inside leaves nothing that looks made.
    state_ = Stale;
    scene_ = &scene;
    revision_ = scene.Revision();
    painter_ = scene.painter;
    device_ = device;
    inBlocks_ = blocks != nullptr;
    const uint32_t count = scene.count;
    if (count > kMaxBars) {
        state_ = TooLarge;
        return;
    }
    try {
        painted_.resize(count);
        if (indices_.empty()) {
            frameIndices_.resize(kBarsPerCall * kIndicesPerBar);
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
    state_ = MakeGeometry(scene, blocks) ? Made : TooLarge;
    if (state_ == Made) MakeBuffers(device);
}

// Vertices in the device's own buffers are not copied at every call, and the device keeps no texture
// coordinates it does not use: a frame costs the device less. Without buffers the vertices are drawn from
// memory, as they were before.
void TBarListCache::MakeBuffers(IDirect3DDevice7 *device) {
    ReleaseBuffers();
    const uint32_t drawn = static_cast<uint32_t>(vertices_.size() / kVerticesPerBar);
    if (drawn == 0) return;
    bool textured = false;
    for (const Run &run : runs_) textured = textured || run.texture != nullptr;
    bufferFvf_ = textured ? kFvf : kUntexturedFvf;
    IDirect3D7 *d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)) || d3d == nullptr) return;
    bool made = true;
    try {
        for (uint32_t first = 0; made && first < drawn; first += kBarsPerCall) {
            const uint32_t bars = drawn - first < kBarsPerCall ? drawn - first : kBarsPerCall;
            D3DVERTEXBUFFERDESC desc = {sizeof desc, D3DVBCAPS_WRITEONLY, bufferFvf_, bars * kVerticesPerBar};
            IDirect3DVertexBuffer7 *buffer = nullptr;
            void *data = nullptr;
            DWORD size = 0;
            made = SUCCEEDED(d3d->CreateVertexBuffer(&desc, &buffer, 0)) && buffer != nullptr;
            if (made) buffers_.push_back(buffer);
            made = made && SUCCEEDED(buffer->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, &size)) && data != nullptr;
            if (!made) break;
            const Vertex *in = &vertices_[static_cast<size_t>(first) * kVerticesPerBar];
            if (textured) {
                std::memcpy(data, in, sizeof(Vertex) * bars * kVerticesPerBar);
            } else {
                // The same vertex without its last two members, the texture coordinates.
                constexpr size_t kUntexturedSize = offsetof(Vertex, tu);
                auto *out = static_cast<unsigned char *>(data);
                for (uint32_t v = 0; v < bars * kVerticesPerBar; ++v, out += kUntexturedSize)
                    std::memcpy(out, &in[v], kUntexturedSize);
            }
            made = SUCCEEDED(buffer->Unlock());
        }
    } catch (const std::bad_alloc &) {
        made = false;
    }
    d3d->Release();
    if (!made) ReleaseBuffers();
}

void TBarListCache::ReleaseBuffers() {
    for (IDirect3DVertexBuffer7 *buffer : buffers_) buffer->Release();
    buffers_.clear();
}

void TBarListCache::Place(const TExtendedCubrix &scene, const TBarOrder *blocks, uint32_t &places) {
    const uint32_t count = scene.count;
    drawnAt_.assign(count, kNotDrawn);
    places = 0;
    if (!blocks) {
        for (uint32_t i = 0; i < count; ++i)
            if (scene.IsVisible(*scene.bars[i])) drawnAt_[i] = places++;
        return;
    }
    const uint32_t *layout = blocks->Layout(), *blockOf = blocks->BlockOf();
    for (uint32_t k = 0; k < count;) {
        uint32_t end = k, shown = 0;
        while (end < count && blockOf[layout[end]] == blockOf[layout[k]])
            if (scene.IsVisible(*scene.bars[layout[end++]])) ++shown;
        // A block that does not fit the rest of the buffer starts the next one; the places between stay empty.
        const uint32_t room = kBarsPerCall - places % kBarsPerCall;
        if (shown > room && shown <= kBarsPerCall) places += room;
        for (; k < end; ++k)
            if (scene.IsVisible(*scene.bars[layout[k]])) drawnAt_[layout[k]] = places++;
    }
}

bool TBarListCache::MakeGeometry(const TExtendedCubrix &scene, const TBarOrder *blocks) {
    uint32_t places = 0;
    try {
        Place(scene, blocks, places);
        // A much smaller scene than the last gives back what the last one took.
        if (vertices_.capacity() > 2 * static_cast<size_t>(places) * kVerticesPerBar)
            std::vector<Vertex>().swap(vertices_);
        vertices_.assign(static_cast<size_t>(places) * kVerticesPerBar, Vertex{});
        runOf_.assign(places, 0);
        runs_.clear();
    } catch (const std::bad_alloc &) {
        std::vector<Vertex>().swap(vertices_);
        return false;
    }
    D3DVERTEX corners[kVerticesPerBar];
    for (uint32_t k = 0; k < scene.count; ++k) {
        const uint32_t i = blocks ? blocks->Layout()[k] : k;
        const uint32_t at = drawnAt_[i];
        if (at == kNotDrawn) continue;
        const EX_BARINFO &bar = *scene.bars[i];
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
        runOf_[at] = static_cast<uint32_t>(runs_.size() - 1);
        run.sharedDiffuse = run.sharedDiffuse && SameColour(run.material.diffuse, p.material.diffuse);
        run.sharedAmbient = run.sharedAmbient && SameColour(run.material.ambient, p.material.ambient);
        // Kept block by block, a run may hold empty places; only the ordered drawing reads it then.
        run.bars = at + 1 - run.firstBar;
        WriteListVertices(corners, bar);
        const DWORD diffuse = colours ? Packed(p.material.diffuse) : 0;
        const DWORD ambient = colours ? Packed(p.material.ambient) : 0;
        Vertex *out = &vertices_[static_cast<size_t>(at) * kVerticesPerBar];
        for (const D3DVERTEX &c : corners)
            *out++ = Vertex{c.x, c.y, c.z, c.nx, c.ny, c.nz, diffuse, ambient, c.tu, c.tv};
    }
    return true;
}

namespace {

// What the device holds of the state the runs set, known only from the first call of this frame on (other
// drawing comes between): each is set only where it differs.
struct THeldState {
    IDirect3DDevice7 *device;
    bool holds = false;
    D3DMATERIAL7 material = {};
    IDirectDrawSurface7 *texture = nullptr;
    bool colours = true;
    DWORD sources[2] = {D3DMCS_COLOR1, D3DMCS_COLOR2};

    void Source(int which, D3DRENDERSTATETYPE state, DWORD value) {
        if (sources[which] == value) return;
        device->SetRenderState(state, value);
        sources[which] = value;
    }
    void Hold(const D3DMATERIAL7 &m, IDirectDrawSurface7 *t) {
        if (!holds || std::memcmp(&material, &m, sizeof m) != 0) {
            material = m;
            device->SetMaterial(&material);
        }
        if (!holds || texture != t) device->SetTexture(0, t);
        texture = t;
        holds = true;
    }
    void Colours(bool vertexColours) {
        if (vertexColours == colours) return;
        device->SetRenderState(D3DRENDERSTATE_COLORVERTEX, vertexColours ? TRUE : FALSE);
        colours = vertexColours;
    }
    // Everything a run draws with.
    template <class Run> void Use(const Run &run) {
        Hold(run.material, run.texture);
        Colours(run.vertexColours);
        if (run.vertexColours) {
            Source(0, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, run.sharedDiffuse ? D3DMCS_MATERIAL : D3DMCS_COLOR1);
            Source(1, D3DRENDERSTATE_AMBIENTMATERIALSOURCE, run.sharedAmbient ? D3DMCS_MATERIAL : D3DMCS_COLOR2);
        }
    }
};

}  // namespace

HRESULT TBarListCache::Draw(TExtendedCubrix &scene, IDirect3DDevice7 *device, const uint32_t *order,
                            const TBarOrder *blocks) {
    // Kept block by block only for an order that takes them so.
    if (!order) blocks = nullptr;
    lastDrawCalls_ = 0;
    lastFaces_ = 0;
    if (state_ == Stale || scene_ != &scene || revision_ != scene.Revision() || painter_ != scene.painter ||
        device_ != device || inBlocks_ != (blocks != nullptr))
        Make(scene, device, blocks);
    if (state_ != Made) return scene.DrawLists(device, true, order);
    if (scene.count == 0) return 0;

    DWORD saved[kSourceCount] = {};
    if (!runs_.empty())
        for (size_t s = 0; s < kSourceCount; ++s) {
            device->GetRenderState(kSourceStates[s], &saved[s]);
            device->SetRenderState(kSourceStates[s], kSourceValues[s]);
        }
    // The faces the device culls (it keeps its first cull mode, which culls those whose corners turn
    // counter-clockwise on the screen) are left out of the lists; the vertices stay as they are.
    TEye eye;
    const bool drop = dropCulled_ && CullsCounterClockwise(device) && EyeInScene(device, eye.at, eye.side);
    THeldState held{device};
    if (order) {
        DrawInOrder(order, held, drop ? &eye : nullptr);
    } else {
        for (const Run &run : runs_) {
            held.Use(run);
            DrawRun(device, run, drop ? &eye : nullptr);
        }
    }
    if (!runs_.empty())
        for (size_t s = 0; s < kSourceCount; ++s) device->SetRenderState(kSourceStates[s], saved[s]);
    // The device is left as Draw leaves it: with the last bar's material and texture.
    held.Hold(endMaterial_, endTexture_);
    return 0;
}

void TBarListCache::DrawRun(IDirect3DDevice7 *device, const Run &run, const TEye *eye) {
    // One call per vertex buffer the run spans.
    for (uint32_t bar = run.firstBar, end = run.firstBar + run.bars, bars; bar < end; bar += bars) {
        const uint32_t buffer = bar / kBarsPerCall, next = (buffer + 1) * kBarsPerCall;
        bars = (end < next ? end : next) - bar;
        Vertex *at = &vertices_[static_cast<size_t>(bar) * kVerticesPerBar];
        WORD *indices = indices_.data();
        DWORD count = kIndicesPerBar * bars;
        if (eye) {
            count = FacingIndices(at, bars, *eye);
            indices = frameIndices_.data();
        }
        lastFaces_ += count / kIndicesPerFace;
        if (count == 0) continue;
        if (buffers_.empty())
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf, at, kVerticesPerBar * bars, indices, count, 0);
        else
            device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffers_[buffer],
                                           (bar - buffer * kBarsPerCall) * kVerticesPerBar, kVerticesPerBar * bars,
                                           indices, count, 0);
        ++lastDrawCalls_;
    }
}

namespace {
// Whether the face whose first corner is c looks towards the eye; kept when in doubt: a face the device
// culls anyway changes nothing.
template <class Vertex> bool Faces(const Vertex &c, const float eye[3], float side) {
    const float dx = eye[0] - c.x, dy = eye[1] - c.y, dz = eye[2] - c.z;
    const float margin = 1e-5f * (std::fabs(dx) + std::fabs(dy) + std::fabs(dz));
    return (dx * c.nx + dy * c.ny + dz * c.nz) * side >= -margin;
}
}  // namespace

DWORD TBarListCache::FacingIndices(const Vertex *at, uint32_t bars, const TEye &eye) {
    DWORD count = 0;
    for (uint32_t f = 0; f < bars * kFacesPerBar; ++f) {
        if (!Faces(at[f * kVerticesPerFace], eye.at, eye.side)) continue;
        std::memcpy(&frameIndices_[count], &indices_[f * kIndicesPerFace], kIndicesPerFace * sizeof(WORD));
        count += kIndicesPerFace;
    }
    return count;
}

DWORD TBarListCache::BarIndices(uint32_t drawn, uint32_t local, const TEye *eye, WORD *out) const {
    const WORD *in = &indices_[static_cast<size_t>(local) * kIndicesPerBar];
    if (!eye) {
        std::memcpy(out, in, kIndicesPerBar * sizeof(WORD));
        return kIndicesPerBar;
    }
    const Vertex *at = &vertices_[static_cast<size_t>(drawn) * kVerticesPerBar];
    DWORD count = 0;
    for (uint32_t f = 0; f < kFacesPerBar; ++f) {
        if (!Faces(at[f * kVerticesPerFace], eye->at, eye->side)) continue;
        std::memcpy(out + count, in + f * kIndicesPerFace, kIndicesPerFace * sizeof(WORD));
        count += kIndicesPerFace;
    }
    return count;
}

template <class Held> void TBarListCache::DrawInOrder(const uint32_t *order, Held &held, const TEye *eye) {
    const uint32_t drawnBars = static_cast<uint32_t>(runOf_.size());
    // The bars waiting for one call: of one run, in one vertex buffer.
    uint32_t run = kNotDrawn, buffer = 0;
    DWORD count = 0;
    auto flush = [&] {
        if (count != 0) {
            held.Use(runs_[run]);
            const uint32_t first = buffer * kBarsPerCall;
            const uint32_t bars = drawnBars - first < kBarsPerCall ? drawnBars - first : kBarsPerCall;
            if (buffers_.empty())
                held.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kFvf,
                                                  &vertices_[static_cast<size_t>(first) * kVerticesPerBar],
                                                  kVerticesPerBar * bars, frameIndices_.data(), count, 0);
            else
                held.device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffers_[buffer], 0,
                                                    kVerticesPerBar * bars, frameIndices_.data(), count, 0);
            ++lastDrawCalls_;
            lastFaces_ += count / kIndicesPerFace;
        }
        count = 0;
    };
    for (uint32_t k = 0; k < drawnAt_.size(); ++k) {
        const uint32_t at = drawnAt_[order[k]];
        if (at == kNotDrawn) continue;
        // A buffer holds kBarsPerCall bars, so the waiting ones never outgrow frameIndices_.
        if (runOf_[at] != run || at / kBarsPerCall != buffer) {
            flush();
            run = runOf_[at];
            buffer = at / kBarsPerCall;
        }
        count += BarIndices(at, at - buffer * kBarsPerCall, eye, &frameIndices_[count]);
    }
    flush();
}
