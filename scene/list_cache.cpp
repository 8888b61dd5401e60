#include "scene/list_cache.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

#include "scene/box_faces.h"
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

// Paint gives few kinds of (material, texture) for many bars: each bar keeps the number of its kind, and the
// kinds are found again through a hash of their bytes.
struct TBarListCache::Paints {
    std::vector<Painted> kinds;
    std::vector<uint32_t> of;
    std::vector<uint32_t> slots;  // kinds + 1 by hash, 0 for none; a power of two, at most half full

    static size_t Hash(const Painted &p) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(&p.material);
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < sizeof p.material; ++i) h = (h ^ bytes[i]) * 16777619u;
        const uintptr_t t = reinterpret_cast<uintptr_t>(p.texture);
        for (size_t i = 0; i < sizeof t; ++i) h = (h ^ static_cast<unsigned char>(t >> (8 * i))) * 16777619u;
        return h;
    }
    static bool Same(const Painted &a, const Painted &b) {
        return a.texture == b.texture && std::memcmp(&a.material, &b.material, sizeof a.material) == 0;
    }
    uint32_t Find(const Painted &p) {
        if (2 * (kinds.size() + 1) > slots.size()) {
            std::vector<uint32_t>(slots.empty() ? 64 : 2 * slots.size(), 0).swap(slots);
            for (uint32_t k = 0; k < kinds.size(); ++k) Slot(kinds[k]) = k + 1;
        }
        uint32_t &slot = Slot(p);
        if (slot == 0) {
            kinds.push_back(p);
            slot = static_cast<uint32_t>(kinds.size());
        }
        return slot - 1;
    }
    uint32_t &Slot(const Painted &p) {
        const size_t mask = slots.size() - 1;
        size_t at = Hash(p) & mask;
        while (slots[at] != 0 && !Same(kinds[slots[at] - 1], p)) at = (at + 1) & mask;
        return slots[at];
    }
    const Painted &Of(uint32_t bar) const { return kinds[of[bar]]; }
};

void TBarListCache::Make(TExtendedCubrix &scene, IDirect3DDevice7 *device, const TBarOrder *blocks) {
    // Marked first: a painter that faults inside leaves nothing that looks made.
    state_ = Stale;
    scene_ = &scene;
    revision_ = scene.Revision();
    painter_ = scene.painter;
    device_ = device;
    inBlocks_ = blocks != nullptr;
    ReleaseBuffers();
    std::vector<unsigned char>().swap(memory_);
    std::vector<unsigned char>().swap(inner_);
    const uint32_t count = scene.count;
    Paints paints;
    try {
        paints.of.resize(count);
        if (indices_.empty()) {
            frameIndices_.resize(kBarsPerCall * kIndicesPerBar);
            indices_.resize(kBarsPerCall * kIndicesPerBar);
            for (uint32_t i = 0; i < kBarsPerCall; ++i)
                WriteListIndices(&indices_[i * kIndicesPerBar], static_cast<WORD>(i * kVerticesPerBar));
        }
        // Paint as a frame calls it: every bar in order, hidden ones too, the texture carried from bar to bar.
        IDirectDrawSurface7 *texture = nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            if (scene.painter != nullptr)
                scene.painter->Paint(scene.bars[i]->value, static_cast<int32_t>(i) == scene.selected ? 1 : 0,
                                     &scene.material, &texture, device);
            paints.of[i] = paints.Find(Painted{scene.material, texture});
        }
        endMaterial_ = scene.material;
        endTexture_ = texture;
    } catch (const std::bad_alloc &) {
        state_ = TooLarge;
        return;
    }
    const bool made = MakeRuns(scene, blocks, paints) && MakeVertices(scene, device, paints);
    std::vector<uint32_t>().swap(barAt_);
    if (!made) {
        ReleaseBuffers();
        std::vector<unsigned char>().swap(memory_);
        std::vector<BoxCorners>().swap(corners_);
        std::vector<uint32_t>().swap(runOf_);
        std::vector<uint32_t>().swap(drawnAt_);
    }
    state_ = made ? Made : TooLarge;
}

// Vertices in the device's own buffers are not copied at every call, and the device keeps no texture
// coordinates it does not use: a frame costs the device less. They are written straight into the buffers,
// so that no copy of them is ever held beside. Where the device takes no more buffers (its memory for them
// is full, or it has none), the remaining bars' vertices are drawn from memory, in the same format.
bool TBarListCache::MakeVertices(const TExtendedCubrix &scene, IDirect3DDevice7 *device, const Paints &paints) {
    const uint32_t places = static_cast<uint32_t>(corners_.size());
    bool textured = false;
    for (const Run &run : runs_) textured = textured || run.texture != nullptr;
    // One colour a vertex where no run varies both: each run's varying one, the other from its material.
    oneColour_ = true;
    for (const Run &run : runs_)
        oneColour_ = oneColour_ && !(run.vertexColours && !run.sharedDiffuse && !run.sharedAmbient);
    fvf_ = (textured ? kFvf : kUntexturedFvf) & ~(oneColour_ ? D3DFVF_SPECULAR : 0u);
    stride_ = offsetof(Vertex, diffuse) + (oneColour_ ? 1 : 2) * sizeof(DWORD) + (textured ? 2 * sizeof(float) : 0);
    MakeBuffers(scene, device, paints, textured);
    inBuffers_ = static_cast<uint32_t>(buffers_.size()) * kBarsPerCall;
    if (inBuffers_ >= places) return true;
    try {
        memory_.resize(static_cast<size_t>(places - inBuffers_) * kVerticesPerBar * stride_);
    } catch (const std::bad_alloc &) {
        return false;
    }
    WriteVertices(scene, paints, inBuffers_, places - inBuffers_, textured, oneColour_, memory_.data());
    return true;
}

void TBarListCache::MakeBuffers(const TExtendedCubrix &scene, IDirect3DDevice7 *device, const Paints &paints,
                                bool textured) {
    const uint32_t places = static_cast<uint32_t>(corners_.size());
    IDirect3D7 *d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)) || d3d == nullptr) return;
    try {
        buffers_.reserve((places + kBarsPerCall - 1) / kBarsPerCall);
        for (uint32_t first = 0; first < places; first += kBarsPerCall) {
            const uint32_t bars = places - first < kBarsPerCall ? places - first : kBarsPerCall;
            D3DVERTEXBUFFERDESC desc = {sizeof desc, D3DVBCAPS_WRITEONLY, fvf_, bars * kVerticesPerBar};
            IDirect3DVertexBuffer7 *buffer = nullptr;
            void *data = nullptr;
            DWORD size = 0;
            if (FAILED(d3d->CreateVertexBuffer(&desc, &buffer, 0)) || buffer == nullptr) break;
            bool made = SUCCEEDED(buffer->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, &size)) && data != nullptr;
            if (made) {
                WriteVertices(scene, paints, first, bars, textured, oneColour_, data);
                made = SUCCEEDED(buffer->Unlock());
            }
            if (!made) {
                buffer->Release();
                break;
            }
            buffers_.push_back(buffer);
        }
    } catch (const std::bad_alloc &) {
    }
    d3d->Release();
}

void TBarListCache::DrawCall(IDirect3DDevice7 *device, uint32_t buffer, DWORD vertices, WORD *indices,
                             DWORD count) {
    if (buffer < buffers_.size())
        device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffers_[buffer], 0, vertices, indices, count, 0);
    else
        device->DrawIndexedPrimitive(
            D3DPT_TRIANGLELIST, fvf_,
            &memory_[(static_cast<size_t>(buffer) * kBarsPerCall - inBuffers_) * kVerticesPerBar * stride_], vertices,
            indices, count, 0);
    ++lastDrawCalls_;
}

void TBarListCache::WriteVertices(const TExtendedCubrix &scene, const Paints &paints, uint32_t first,
                                  uint32_t bars, bool textured, bool oneColour, void *out) const {
    // The vertex's members in its order, without the second colour where one is enough and without the
    // texture coordinates where none is drawn.
    constexpr size_t kPlace = offsetof(Vertex, diffuse), kColour = sizeof(DWORD), kTexture = 2 * sizeof(float);
    const size_t size = kPlace + (oneColour ? 1 : 2) * kColour + (textured ? kTexture : 0);
    auto *to = static_cast<unsigned char *>(out);
    D3DVERTEX corners[kVerticesPerBar];
    for (uint32_t at = first; at < first + bars; ++at) {
        const uint32_t i = barAt_[at];
        if (i == kNotDrawn) {
            std::memset(to, 0, size * kVerticesPerBar);
            to += size * kVerticesPerBar;
            continue;
        }
        const Painted &p = paints.Of(i);
        const Run &run = runs_[runOf_[at]];
        const DWORD diffuse = run.vertexColours ? Packed(p.material.diffuse) : 0;
        const DWORD ambient = run.vertexColours ? Packed(p.material.ambient) : 0;
        const DWORD colours[2] = {oneColour && run.sharedDiffuse ? ambient : diffuse, ambient};
        WriteListVertices(corners, *scene.bars[i]);
        for (const D3DVERTEX &c : corners) {
            const Vertex v{c.x, c.y, c.z, c.nx, c.ny, c.nz, colours[0], colours[1], c.tu, c.tv};
            std::memcpy(to, &v, kPlace + kColour);
            to += kPlace + kColour;
            if (!oneColour) std::memcpy(to, &v.ambient, kColour), to += kColour;
            if (textured) std::memcpy(to, &v.tu, kTexture), to += kTexture;
        }
    }
}

void TBarListCache::ReleaseBuffers() {
    for (IDirect3DVertexBuffer7 *buffer : buffers_) buffer->Release();
    std::vector<IDirect3DVertexBuffer7 *>().swap(buffers_);
}

size_t TBarListCache::HeldBytes() const {
    return memory_.capacity() + corners_.capacity() * sizeof(BoxCorners) +
           inner_.capacity() + (drawnAt_.capacity() + runOf_.capacity()) * sizeof(uint32_t) +
           runs_.capacity() * sizeof(Run) + (indices_.capacity() + frameIndices_.capacity()) * sizeof(WORD);
}

bool TBarListCache::MakeInner() {
    try {
        std::vector<bool> shown(corners_.size(), false);
        for (uint32_t at : drawnAt_)
            if (at != kNotDrawn) shown[at] = true;
        return FindInnerFaces(corners_, shown, inner_);
    } catch (const std::bad_alloc &) {
        return false;
    }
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

bool TBarListCache::MakeRuns(const TExtendedCubrix &scene, const TBarOrder *blocks, const Paints &paints) {
    uint32_t places = 0;
    try {
        Place(scene, blocks, places);
        corners_.assign(places, BoxCorners{});
        barAt_.assign(places, kNotDrawn);
        runOf_.assign(places, 0);
        runs_.clear();
        for (uint32_t k = 0; k < scene.count; ++k) {
            const uint32_t i = blocks ? blocks->Layout()[k] : k;
            const uint32_t at = drawnAt_[i];
            if (at == kNotDrawn) continue;
            const Painted &p = paints.Of(i);
            const bool colours = FitsAVertex(p.material.diffuse) && FitsAVertex(p.material.ambient);
            if (runs_.empty() || runs_.back().texture != p.texture ||
                !Joins(runs_.back().material, runs_.back().vertexColours, p.material, colours))
                runs_.push_back(Run{p.material, p.texture, colours, at, 0, true, true});
            Run &run = runs_.back();
            runOf_[at] = static_cast<uint32_t>(runs_.size() - 1);
            run.sharedDiffuse = run.sharedDiffuse && SameColour(run.material.diffuse, p.material.diffuse);
            run.sharedAmbient = run.sharedAmbient && SameColour(run.material.ambient, p.material.ambient);
            // Kept block by block, a run may hold empty places; only the ordered drawing reads it then.
            run.bars = at + 1 - run.firstBar;
            barAt_[at] = i;
            const D3DVERTEX *v = scene.bars[i]->vertices;
            corners_[at] = BoxCorners{{v[0].x, v[0].y, v[0].z}, {v[6].x, v[6].y, v[6].z}};
        }
    } catch (const std::bad_alloc &) {
        return false;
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
    // The vertices carry one colour, the one each run varies.
    bool oneColour = false;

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
            Source(1, D3DRENDERSTATE_AMBIENTMATERIALSOURCE,
                   run.sharedAmbient ? D3DMCS_MATERIAL : oneColour ? D3DMCS_COLOR1 : D3DMCS_COLOR2);
        }
    }
};

}  // namespace

HRESULT TBarListCache::Draw(TExtendedCubrix &scene, IDirect3DDevice7 *device, const uint32_t *order,
                            const TBarOrder *blocks, bool skin) {
    // Kept block by block only for an order that takes them so.
    if (!order) blocks = nullptr;
    lastDrawCalls_ = 0;
    lastFaces_ = 0;
    if (state_ == Stale || scene_ != &scene || revision_ != scene.Revision() || painter_ != scene.painter ||
        device_ != device || inBlocks_ != (blocks != nullptr))
        Make(scene, device, blocks);
    if (state_ != Made) return scene.DrawLists(device, true, order);
    if (scene.count == 0) return 0;
    // Without the memory for the inner faces every face is drawn: the same picture from outside.
    if (skin && inner_.size() != corners_.size() && !MakeInner()) skin = false;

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
    held.oneColour = oneColour_;
    if (order) {
        DrawInOrder(order, held, drop ? &eye : nullptr, skin);
    } else {
        for (const Run &run : runs_) {
            held.Use(run);
            DrawRun(device, run, drop ? &eye : nullptr, skin);
        }
    }
    if (!runs_.empty())
        for (size_t s = 0; s < kSourceCount; ++s) device->SetRenderState(kSourceStates[s], saved[s]);
    // The device is left as Draw leaves it: with the last bar's material and texture.
    held.Hold(endMaterial_, endTexture_);
    return 0;
}

void TBarListCache::DrawRun(IDirect3DDevice7 *device, const Run &run, const TEye *eye, bool skin) {
    // One call per vertex buffer the run spans; the indices count from the buffer's first vertex.
    for (uint32_t bar = run.firstBar, end = run.firstBar + run.bars, bars; bar < end; bar += bars) {
        const uint32_t buffer = bar / kBarsPerCall, next = (buffer + 1) * kBarsPerCall;
        bars = (end < next ? end : next) - bar;
        const uint32_t local = bar - buffer * kBarsPerCall;
        WORD *indices = &indices_[static_cast<size_t>(local) * kIndicesPerBar];
        DWORD count = kIndicesPerBar * bars;
        if (eye || skin) {
            count = Indices(bar, bars, eye, skin, frameIndices_.data());
            indices = frameIndices_.data();
        }
        lastFaces_ += count / kIndicesPerFace;
        if (count == 0) continue;
        const DWORD vertices = kVerticesPerBar * (local + bars);
        DrawCall(device, buffer, vertices, indices, count);
    }
}

namespace {
// Whether the face f of the bar with corners a (vertices[0]) and b (vertices[6]) looks towards the eye; kept
// when in doubt: a face the device culls anyway changes nothing. Its first corner is rebuilt from a and b as
// the bar's corners were made (x from b at corners 1, 2, 5, 6; y at 2, 3, 6, 7; z at 4 to 7).
bool Faces(const float a[3], const float b[3], uint32_t f, const float eye[3], float side) {
    const WORD k = kBoxFaces[f].corners[0];
    const float cx = (k == 1 || k == 2 || k == 5 || k == 6) ? b[0] : a[0];
    const float cy = (k == 2 || k == 3 || k == 6 || k == 7) ? b[1] : a[1];
    const float cz = k >= 4 ? b[2] : a[2];
    const D3DVECTOR &n = kBoxFaces[f].normal;
    const float dx = eye[0] - cx, dy = eye[1] - cy, dz = eye[2] - cz;
    const float margin = 1e-5f * (std::fabs(dx) + std::fabs(dy) + std::fabs(dz));
    return (dx * n.x + dy * n.y + dz * n.z) * side >= -margin;
}
}  // namespace

DWORD TBarListCache::Indices(uint32_t first, uint32_t bars, const TEye *eye, bool skin, WORD *out) const {
    const uint32_t local = first % kBarsPerCall;
    const WORD *in = &indices_[static_cast<size_t>(local) * kIndicesPerBar];
    DWORD count = 0;
    for (uint32_t at = first; at < first + bars; ++at, in += kIndicesPerBar) {
        const BoxCorners &c = corners_[at];
        const unsigned inner = skin ? inner_[at] : 0u;
        for (uint32_t f = 0; f < kFacesPerBar; ++f) {
            if ((inner >> f & 1u) || (eye && !Faces(c.a, c.b, f, eye->at, eye->side))) continue;
            std::memcpy(out + count, in + f * kIndicesPerFace, kIndicesPerFace * sizeof(WORD));
            count += kIndicesPerFace;
        }
    }
    return count;
}

template <class Held>
void TBarListCache::DrawInOrder(const uint32_t *order, Held &held, const TEye *eye, bool skin) {
    const uint32_t places = static_cast<uint32_t>(corners_.size());
    // The bars waiting for one call: of one run, in one vertex buffer.
    uint32_t run = kNotDrawn, buffer = 0;
    DWORD count = 0;
    auto flush = [&] {
        if (count != 0) {
            held.Use(runs_[run]);
            const uint32_t first = buffer * kBarsPerCall;
            const uint32_t bars = places - first < kBarsPerCall ? places - first : kBarsPerCall;
            DrawCall(held.device, buffer, kVerticesPerBar * bars, frameIndices_.data(), count);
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
        count += Indices(at, 1, eye, skin, &frameIndices_[count]);
    }
    flush();
}
