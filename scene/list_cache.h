// The efficient drawing for a painter whose Paint is pure (the built-in ones, and plug-ins that answer
// IID_IPureBarPainter): what Paint gives for each bar and the bars' triangles are kept from frame to frame,
// and a frame draws the scene in a few large triangle lists, the diffuse and ambient colours given per vertex.
// What a vertex cannot carry (specular, emissive, power, texture) splits the scene into runs in bar order,
// so the order in which bars blend stays Draw's.
#pragma once
#include <vector>

#include "scene/bar_order.h"
#include "scene/extended_cubrix.h"
#include "scene/inner_faces.h"

class TBarListCache {
public:
    TBarListCache() = default;
    ~TBarListCache() { ReleaseBuffers(); }
    TBarListCache(const TBarListCache &) = delete;
    TBarListCache &operator=(const TBarListCache &) = delete;

    // Draws the scene's bars as DrawLists(device, true) draws them. What is kept is made again first when the
    // scene's revision, its painter or the device differs from the one it was made for, or after Forget: only
    // then is Paint called, for every bar in order, with the device. A scene whose kept geometry the memory
    // cannot hold is drawn by DrawLists. Returns 0, as Draw does.
    // With an order (every bar's index once), the kept bars are drawn in it from the same buffers: only the
    // indices each call hands the device change, and a call ends where the next bar lies in another buffer or
    // run. With blocks (the far-to-near order's, for the scene's revision), the bars are kept block by block,
    // a block never split between two buffers, so that an order that takes the blocks one by one needs one
    // call per block (per run within it); the kept bars are made again when blocks come or go.
    // With skin (opaque bars tested for depth), a face that lies exactly on a face of another drawn bar is
    // left out: it can only be seen from inside a bar.
    HRESULT Draw(TExtendedCubrix &scene, IDirect3DDevice7 *device, const uint32_t *order = nullptr,
                 const TBarOrder *blocks = nullptr, bool skin = false);
    // The device was made anew or is going: what Paint gave (its textures) is made again at the next Draw.
    void Forget() {
        state_ = Stale;
        ReleaseBuffers();
    }
    // Draw calls the last Draw made for the bars; for the tests.
    uint32_t LastDrawCalls() const { return lastDrawCalls_; }
    // Faces the last Draw gave the device, and whether Draw leaves out those the device culls; for the tests.
    uint32_t LastFaces() const { return lastFaces_; }
    void DropCulledFaces(bool drop) { dropCulled_ = drop; }
    // Whether the kept vertices are in the device's vertex buffers (else they are given from memory at every
    // call), and in how many; for the tests.
    bool InVertexBuffers() const { return !buffers_.empty(); }
    size_t VertexBuffers() const { return buffers_.size(); }
    // The kept vertices' format: a second colour only where a run varies both; for the tests.
    DWORD VertexFvf() const { return fvf_; }
    // Bytes this cache holds in the process's own memory beside the device's buffers; for the benchmark.
    size_t HeldBytes() const;

private:
    struct Vertex {
        float x, y, z, nx, ny, nz;
        DWORD diffuse, ambient;
        float tu, tv;
    };
    // Consecutive drawn bars under one material and texture; with vertexColours its diffuse and ambient
    // colours come from the vertices, except one that all its bars share: that one the material gives
    // unrounded, since 8-bit rounding adds up where layers blend.
    struct Run {
        D3DMATERIAL7 material;
        IDirectDrawSurface7 *texture;
        bool vertexColours;
        uint32_t firstBar, bars;
        bool sharedDiffuse, sharedAmbient;
    };
    struct Painted {
        D3DMATERIAL7 material;
        IDirectDrawSurface7 *texture;
    };
    // The kinds of (material, texture) Paint gave, while the kept bars are made.
    struct Paints;
    enum TState { Stale, Made, TooLarge };

    // Where the eye is in the scene's coordinates, and on which side of the faces' normals it looks from.
    struct TEye {
        float at[3] = {};
        float side = 1.0f;
    };

    void Make(TExtendedCubrix &scene, IDirect3DDevice7 *device, const TBarOrder *blocks);
    // One run's bars, one call per vertex buffer it spans; with an eye, only the faces that look towards it.
    void DrawRun(IDirect3DDevice7 *device, const Run &run, const TEye *eye, bool skin);
    // The indices of the faces of the kept bars from `first` on that are drawn (towards the eye where one is
    // given, not inner where skin is asked) after out; their count.
    DWORD Indices(uint32_t first, uint32_t bars, const TEye *eye, bool skin, WORD *out) const;
    // The bars in order, each run's state set as Draw sets it in bar order.
    template <class Held> void DrawInOrder(const uint32_t *order, Held &held, const TEye *eye, bool skin);
    // Where each drawn bar is kept (drawnAt_), in the rows' order or block by block.
    void Place(const TExtendedCubrix &scene, const TBarOrder *blocks, uint32_t &places);
    // The runs and what culling needs, in the places' order; false without the memory.
    bool MakeRuns(const TExtendedCubrix &scene, const TBarOrder *blocks, const Paints &paints);
    // The vertices of the places from first on into out, with texture coordinates or without.
    void WriteVertices(const TExtendedCubrix &scene, const Paints &paints, uint32_t first, uint32_t bars,
                       bool textured, bool oneColour, void *out) const;
    // The vertices in the device's buffers as far as it takes them, the rest in memory_; false when neither
    // could be made.
    bool MakeVertices(const TExtendedCubrix &scene, IDirect3DDevice7 *device, const Paints &paints);
    void MakeBuffers(const TExtendedCubrix &scene, IDirect3DDevice7 *device, const Paints &paints, bool textured);
    // One call of the kept vertices of a buffer's places, from the buffer or from memory.
    void DrawCall(IDirect3DDevice7 *device, uint32_t buffer, DWORD vertices, WORD *indices, DWORD count);
    // Which faces of each kept bar lie on a face of another one (inner_), made at the first Draw with skin.
    bool MakeInner();
    void ReleaseBuffers();

    TState state_ = Stale;
    const TExtendedCubrix *scene_ = nullptr;
    uint32_t revision_ = 0;
    const IBarPainter *painter_ = nullptr;
    const IDirect3DDevice7 *device_ = nullptr;
    bool inBlocks_ = false;
    // The vertices of the places from inBuffers_ on, where the device took no more buffers.
    std::vector<unsigned char> memory_;
    uint32_t inBuffers_ = 0;
    // What culling needs of each place: its bar's first and seventh corner, from which every face's first
    // corner comes back exactly (kept block by block, a place may be empty: then it is never drawn).
    std::vector<BoxCorners> corners_;
    // Each drawn bar's scene index, only while the kept bars are made.
    std::vector<uint32_t> barAt_;
    // Per place, a bit for each face that lies on a face of another drawn bar; empty until skin is asked.
    std::vector<unsigned char> inner_;
    std::vector<Run> runs_;
    // Where each bar of the scene is among the drawn ones (kNotDrawn for a hidden one), and each drawn
    // bar's run.
    static constexpr uint32_t kNotDrawn = 0xFFFFFFFFu;
    std::vector<uint32_t> drawnAt_;
    std::vector<uint32_t> runOf_;
    std::vector<WORD> indices_;
    // The drawn vertices, in static vertex buffers of kBarsPerCall bars each as far as the device takes them.
    std::vector<IDirect3DVertexBuffer7 *> buffers_;
    // Their format and size: without texture coordinates where no run has a texture, with one colour where
    // no run varies both its diffuse and its ambient colour.
    DWORD fvf_ = 0;
    size_t stride_ = 0;
    bool oneColour_ = false;
    // A frame's indices of one call: only the faces the device does not cull.
    std::vector<WORD> frameIndices_;
    // What Draw leaves on the device after the bars: the last bar's material and texture.
    D3DMATERIAL7 endMaterial_ = {};
    IDirectDrawSurface7 *endTexture_ = nullptr;
    uint32_t lastDrawCalls_ = 0;
    uint32_t lastFaces_ = 0;
    bool dropCulled_ = true;
};
