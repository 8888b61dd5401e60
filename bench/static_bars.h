// The bare program of the turning grid: every box's 24 corners in static vertex buffers made once.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/bare_drawing.h"
#include "scene/extended_cubrix.h"

namespace bench {

// A vertex with the built-in painter's two varying colours: diffuse as colour 1, ambient as colour 2.
struct ColourVertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR diffuse, ambient;
};
constexpr DWORD kColourFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR;

D3DCOLOR Packed(const D3DCOLORVALUE &c) {
    auto level = [](float v) { return static_cast<DWORD>(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f); };
    return (level(c.a) << 24) | (level(c.r) << 16) | (level(c.g) << 8) | level(c.b);
}

// The bare program: every box's 24 corners in static vertex buffers made once, of at most 65,535 vertices
// each as Direct3D 7 allows, drawn with one indexed triangle list per buffer; with colours, the material's
// diffuse and ambient come from the vertices, so one material serves every bar.
class StaticBars {
public:
    static constexpr uint32_t kBarsPerBuffer = 65535 / 24;

    StaticBars(Device &env, TExtendedCubrix &scene, IBarPainter *colours) : env_(env), coloured_(colours) {
        for (uint32_t b = 0; b < kBarsPerBuffer; ++b)
            for (WORD f = 0; f < 6; ++f) AddFace(indices_, static_cast<WORD>(24 * b + 4 * f));
        IDirectDrawSurface7 *texture = nullptr;
        if (colours) colours->Paint(0, 0, &material_, &texture, env.device);
        for (uint32_t first = 0; first < scene.count; first += kBarsPerBuffer) {
            const uint32_t n = std::min(kBarsPerBuffer, scene.count - first);
            D3DVERTEXBUFFERDESC desc = {sizeof desc, D3DVBCAPS_WRITEONLY, colours ? kColourFvf : D3DFVF_VERTEX, 24 * n};
            IDirect3DVertexBuffer7 *buffer = nullptr;
            void *data = nullptr;
            // A device that takes no buffer in its own memory gets one in system memory.
            if (FAILED(env.d3d->CreateVertexBuffer(&desc, &buffer, 0))) {
                desc.dwCaps |= D3DVBCAPS_SYSTEMMEMORY;
                buffer = nullptr;
            }
            if (!buffer && (FAILED(env.d3d->CreateVertexBuffer(&desc, &buffer, 0)) || !buffer)) {
                failed_ = true;
                return;
            }
            buffers_.push_back(buffer);
            bars_.push_back(n);
            if (FAILED(buffer->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, nullptr))) {
                failed_ = true;
                return;
            }
            for (uint32_t i = 0; i < n; ++i) Fill(data, i, *scene.bars[first + i], colours);
            buffer->Unlock();
        }
    }
    ~StaticBars() {
        for (IDirect3DVertexBuffer7 *b : buffers_) b->Release();
    }
    StaticBars(const StaticBars &) = delete;
    StaticBars &operator=(const StaticBars &) = delete;
    bool Made() const { return !failed_; }

    // All faces; the rasteriser drops those pointing away.
    void Draw(D3DMATERIAL7 &material) {
        Begin(material);
        for (size_t c = 0; c < buffers_.size(); ++c)
            env_.device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffers_[c], 0, 24 * bars_[c], indices_.data(),
                                                36 * bars_[c], 0);
        End();
    }

    // Only the faces pointing at the eye, found anew for this frame's world (a rotation about the origin).
    void DrawFacing(D3DMATERIAL7 &material, const D3DMATRIX &world, const std::vector<EX_BARINFO *> &boxes) {
        // The eye is at (0, 0, -10) before the view's shift; in the bars' space it is that times the inverse
        // (the transpose) of the world's rotation.
        const float eye[3] = {-10 * world._13, -10 * world._23, -10 * world._33};
        Begin(material);
        size_t at = 0;
        for (size_t c = 0; c < buffers_.size(); ++c) {
            facing_.clear();
            for (uint32_t i = 0; i < bars_[c]; ++i) {
                const EX_BARINFO &bar = *boxes[at + i];
                const WORD base = static_cast<WORD>(24 * i);
                // Faces in kBoxFaces order: -z, +x, +z, -x, +y, -y.
                if (eye[2] < bar.minZ) AddFace(facing_, base + 0);
                if (eye[0] > bar.maxX) AddFace(facing_, base + 4);
                if (eye[2] > bar.maxZ) AddFace(facing_, base + 8);
                if (eye[0] < bar.minX) AddFace(facing_, base + 12);
                if (eye[1] > bar.maxY) AddFace(facing_, base + 16);
                if (eye[1] < bar.minY) AddFace(facing_, base + 20);
            }
            at += bars_[c];
            if (!facing_.empty())
                env_.device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLELIST, buffers_[c], 0, 24 * bars_[c], facing_.data(),
                                                    static_cast<DWORD>(facing_.size()), 0);
        }
        End();
    }

private:
    // A face's two triangles in the corner order of the view's own lists.
    static void AddFace(std::vector<WORD> &out, WORD a) {
        const WORD tri[6] = {static_cast<WORD>(a + 1), static_cast<WORD>(a + 2), a,
                             static_cast<WORD>(a + 2), static_cast<WORD>(a + 3), a};
        out.insert(out.end(), tri, tri + 6);
    }

    void Fill(void *data, uint32_t i, const EX_BARINFO &bar, IBarPainter *colours) {
        D3DMATERIAL7 m = material_;
        IDirectDrawSurface7 *texture = nullptr;
        if (colours) colours->Paint(static_cast<int>(bar.value), 0, &m, &texture, env_.device);
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k) {
                const D3DVERTEX &corner = bar.vertices[kBoxFaces[f].corners[k]];
                const size_t v = 24 * i + 4 * f + k;
                if (colours) {
                    const D3DVECTOR &normal = kBoxFaces[f].normal;
                    static_cast<ColourVertex *>(data)[v] = {corner.x, corner.y, corner.z, normal.x, normal.y, normal.z,
                                                            Packed(m.diffuse), Packed(m.ambient)};
                } else {
                    D3DVERTEX &out = static_cast<D3DVERTEX *>(data)[v];
                    out = corner;
                    out.nx = kBoxFaces[f].normal.x;
                    out.ny = kBoxFaces[f].normal.y;
                    out.nz = kBoxFaces[f].normal.z;
                }
            }
    }

    // The colour sources are the device's own state: set for the drawing and given back after it.
    static constexpr D3DRENDERSTATETYPE kSources[5] = {
        D3DRENDERSTATE_COLORVERTEX, D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DRENDERSTATE_AMBIENTMATERIALSOURCE,
        D3DRENDERSTATE_SPECULARMATERIALSOURCE, D3DRENDERSTATE_EMISSIVEMATERIALSOURCE};
    void Begin(D3DMATERIAL7 &material) {
        env_.device->SetMaterial(coloured_ ? &material_ : &material);
        env_.device->SetTexture(0, nullptr);
        if (!coloured_) return;
        const DWORD wanted[5] = {TRUE, D3DMCS_COLOR1, D3DMCS_COLOR2, D3DMCS_MATERIAL, D3DMCS_MATERIAL};
        for (int i = 0; i < 5; ++i) {
            env_.device->GetRenderState(kSources[i], &saved_[i]);
            env_.device->SetRenderState(kSources[i], wanted[i]);
        }
    }
    void End() {
        if (!coloured_)
            return;
        for (int i = 0; i < 5; ++i) env_.device->SetRenderState(kSources[i], saved_[i]);
    }

    Device &env_;
    const bool coloured_;
    bool failed_ = false;
    D3DMATERIAL7 material_ = {};
    std::vector<IDirect3DVertexBuffer7 *> buffers_;
    std::vector<uint32_t> bars_;
    std::vector<WORD> indices_, facing_;
    DWORD saved_[5] = {};
};
constexpr D3DRENDERSTATETYPE StaticBars::kSources[5];

}  // namespace bench
