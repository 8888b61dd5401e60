#include "scene/list_cache.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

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

// The eye in the scene's space, from the device's world and view, and on which side of a face's plane the
// eye must be for the device to keep it: +1 outside, -1 where the transforms mirror the turn of the
// corners. False where the device cannot say or the projection is not a perspective from the view's origin.
bool EyeInScene(IDirect3DDevice7 *device, float eye[3], float &side) {
    D3DMATRIX w, v, p;
    if (FAILED(device->GetTransform(D3DTRANSFORMSTATE_WORLD, &w)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_VIEW, &v)) ||
        FAILED(device->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &p)))
        return false;
    if (!(p._14 == 0 && p._24 == 0 && p._44 == 0 && p._41 == 0 && p._42 == 0 && p._12 == 0 && p._21 == 0 &&
          p._34 > 0 && p._11 * p._22 != 0))
        return false;
    // m = w v, row vectors; only an affine one has an eye to find.
    float m[4][4] = {};
    const float *a = &w._11, *b = &v._11;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) m[i][j] += a[4 * i + k] * b[4 * k + j];
    if (!(m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] != 0)) return false;
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(det != 0 && det == det)) return false;
    // The inverse's rows, cofactors over the determinant.
    float inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    // The eye is the view's origin: -t A^-1, with t the translation row.
    for (int j = 0; j < 3; ++j)
        eye[j] = -(m[3][0] * inv[0][j] + m[3][1] * inv[1][j] + m[3][2] * inv[2][j]);
    side = (det > 0) == (p._11 * p._22 > 0) ? 1.0f : -1.0f;
    for (int j = 0; j < 3; ++j)
        if (!(eye[j] == eye[j])) return false;
    return true;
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
    state_ = MakeGeometry(scene) ? Made : TooLarge;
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
};

}  // namespace

HRESULT TBarListCache::Draw(TExtendedCubrix &scene, IDirect3DDevice7 *device) {
    lastDrawCalls_ = 0;
    lastFaces_ = 0;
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
    // The faces the device culls (it keeps its first cull mode, which culls those whose corners turn
    // counter-clockwise on the screen) are left out of the lists; the vertices stay as they are.
    TEye eye;
    const bool drop = dropCulled_ && CullsCounterClockwise(device) && EyeInScene(device, eye.at, eye.side);
    THeldState held{device};
    for (const Run &run : runs_) {
        held.Hold(run.material, run.texture);
        held.Colours(run.vertexColours);
        if (run.vertexColours) {
            held.Source(0, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, run.sharedDiffuse ? D3DMCS_MATERIAL : D3DMCS_COLOR1);
            held.Source(1, D3DRENDERSTATE_AMBIENTMATERIALSOURCE, run.sharedAmbient ? D3DMCS_MATERIAL : D3DMCS_COLOR2);
        }
        DrawRun(device, run, drop ? &eye : nullptr);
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

DWORD TBarListCache::FacingIndices(const Vertex *at, uint32_t bars, const TEye &eye) {
    DWORD count = 0;
    for (uint32_t f = 0; f < bars * kFacesPerBar; ++f) {
        const Vertex &c = at[f * kVerticesPerFace];
        const float dx = eye.at[0] - c.x, dy = eye.at[1] - c.y, dz = eye.at[2] - c.z;
        // Kept when in doubt: a face the device culls anyway changes nothing.
        const float margin = 1e-5f * (std::fabs(dx) + std::fabs(dy) + std::fabs(dz));
        if ((dx * c.nx + dy * c.ny + dz * c.nz) * eye.side < -margin) continue;
        std::memcpy(&frameIndices_[count], &indices_[f * kIndicesPerFace], kIndicesPerFace * sizeof(WORD));
        count += kIndicesPerFace;
    }
    return count;
}
