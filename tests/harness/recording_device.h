// A stand-in IDirect3DDevice7 that records what drawing asks of it and flags every other call.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <d3d.h>

// Stands in for a Direct3D 7 device so that a test can check which calls drawing code makes, and
// with what. The three calls named in Kind are accepted: each fills a fresh record with its
// arguments and appends it to calls, which the test reads afterwards in call order. Data the
// caller may overwrite later, such as the material and the indices, is copied at the call, while
// surface and vertex pointers are kept as addresses. The remaining methods go through Unexpected,
// which fails the running test, so a subclass overrides those its own tests allow.
struct DeviceCall {
    enum Kind { SetMaterial, SetTexture, DrawIndexedPrimitive } kind;
    D3DMATERIAL7 material;           // SetMaterial: the record's contents at the call
    // Kept beside the copy so that a test can tell one record passed twice from two records with
    // equal contents.
    const D3DMATERIAL7 *materialAt;  // SetMaterial: the address passed
    DWORD stage;                     // SetTexture
    // No reference is taken on the surface, so the pointer is for comparing unless the test keeps
    // the surface alive. Null is recorded like any other value.
    IDirectDrawSurface7 *texture;    // SetTexture
    D3DPRIMITIVETYPE primitive;      // DrawIndexedPrimitive from here on
    DWORD fvf;
    const void *vertices;
    DWORD vertexCount;
    std::vector<WORD> indices;
    DWORD flags;
    // Filled only when vertexCount is 8, so check that before comparing it.
    D3DVERTEX snapshot[8];           // the vertex list as it was at the call
};

// There is no reference count and the object never deletes itself: whoever creates it must keep it
// alive while the drawing code holds the pointer.
class RecordingDevice : public IDirect3DDevice7 {
public:
    // Nothing here clears the list; a test that draws twice clears it or notes its size in
    // between.
    std::vector<DeviceCall> calls;

    HRESULT __stdcall QueryInterface(REFIID, void **) override { return Unexpected("QueryInterface"); }
    // Taking or dropping a reference fails the test. The result is E_NOTIMPL converted to ULONG,
    // 0x80004001, not a count.
    ULONG __stdcall AddRef() override { return Unexpected("AddRef"); }
    ULONG __stdcall Release() override { return Unexpected("Release"); }

    HRESULT __stdcall SetMaterial(D3DMATERIAL7 *data) override {
        DeviceCall c = {};
        c.kind = DeviceCall::SetMaterial;
        // There is no null check, so data must point at a readable record. The copy keeps this
        // call's colours even if the caller refills the same record for the next call.
        c.material = *data;
        c.materialAt = data;
        calls.push_back(c);
        return D3D_OK;
    }
    HRESULT __stdcall SetTexture(DWORD stage, IDirectDrawSurface7 *surface) override {
        DeviceCall c = {};
        c.kind = DeviceCall::SetTexture;
        c.stage = stage;
        c.texture = surface;
        calls.push_back(c);
        return D3D_OK;
    }
    // The draw is logged before the failure is returned, so drawing that stops at the first error
    // shows up as missing entries in calls.
    HRESULT __stdcall DrawIndexedPrimitive(D3DPRIMITIVETYPE primitive, DWORD fvf, void *vertices, DWORD vertexCount,
                                           WORD *indices, DWORD indexCount, DWORD flags) override {
        DeviceCall c = {};
        c.kind = DeviceCall::DrawIndexedPrimitive;
        c.primitive = primitive;
        c.fvf = fvf;
        c.vertices = vertices;
        c.vertexCount = vertexCount;
        // Copies indexCount entries: 36 indices give a vector of 36, and a count of 0 leaves it
        // empty.
        c.indices.assign(indices, indices + indexCount);
        c.flags = flags;
        // The copy is always 8 vertices of 32 bytes, 256 in all, whatever fvf says, so an
        // eight-vertex list must be laid out as D3DVERTEX. Without the test for 8, a shorter list
        // would be read past its end.
        if (vertexCount == 8) std::memcpy(c.snapshot, vertices, sizeof c.snapshot);
        calls.push_back(c);
        // A failing result must not change what drawing does next.
        return DDERR_GENERIC;
    }

    // From here to GetInfo the arguments are neither read nor written, so output variables keep
    // what the caller had in them.
    HRESULT __stdcall GetCaps(D3DDEVICEDESC7 *desc) override { return Unexpected("GetCaps"); }
    HRESULT __stdcall EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK cb, void *ctx) override { return Unexpected("EnumTextureFormats"); }
    HRESULT __stdcall BeginScene() override { return Unexpected("BeginScene"); }
    HRESULT __stdcall EndScene() override { return Unexpected("EndScene"); }
    HRESULT __stdcall GetDirect3D(IDirect3D7 **d3d) override { return Unexpected("GetDirect3D"); }
    HRESULT __stdcall SetRenderTarget(IDirectDrawSurface7 *surface, DWORD flags) override { return Unexpected("SetRenderTarget"); }
    HRESULT __stdcall GetRenderTarget(IDirectDrawSurface7 **surface) override { return Unexpected("GetRenderTarget"); }
    HRESULT __stdcall Clear(DWORD count, D3DRECT *rects, DWORD flags, D3DCOLOR color, D3DVALUE z, DWORD stencil) override { return Unexpected("Clear"); }
    HRESULT __stdcall SetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *matrix) override { return Unexpected("SetTransform"); }
    HRESULT __stdcall GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *matrix) override { return Unexpected("GetTransform"); }
    HRESULT __stdcall SetViewport(D3DVIEWPORT7 *data) override { return Unexpected("SetViewport"); }
    HRESULT __stdcall MultiplyTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX *matrix) override { return Unexpected("MultiplyTransform"); }
    HRESULT __stdcall GetViewport(D3DVIEWPORT7 *data) override { return Unexpected("GetViewport"); }
    HRESULT __stdcall GetMaterial(D3DMATERIAL7 *data) override { return Unexpected("GetMaterial"); }
    HRESULT __stdcall SetLight(DWORD idx, D3DLIGHT7 *data) override { return Unexpected("SetLight"); }
    HRESULT __stdcall GetLight(DWORD idx, D3DLIGHT7 *data) override { return Unexpected("GetLight"); }
    HRESULT __stdcall SetRenderState(D3DRENDERSTATETYPE dwRenderStateType, DWORD dwRenderState) override { return Unexpected("SetRenderState"); }
    HRESULT __stdcall GetRenderState(D3DRENDERSTATETYPE dwRenderStateType, LPDWORD lpdwRenderState) override { return Unexpected("GetRenderState"); }
    HRESULT __stdcall BeginStateBlock() override { return Unexpected("BeginStateBlock"); }
    HRESULT __stdcall EndStateBlock(LPDWORD lpdwBlockHandle) override { return Unexpected("EndStateBlock"); }
    HRESULT __stdcall PreLoad(IDirectDrawSurface7 *surface) override { return Unexpected("PreLoad"); }
    HRESULT __stdcall DrawPrimitive(D3DPRIMITIVETYPE primitive_type, DWORD fvf, void *vertices, DWORD vertex_count, DWORD flags) override { return Unexpected("DrawPrimitive"); }
    HRESULT __stdcall SetClipStatus(D3DCLIPSTATUS *clip_status) override { return Unexpected("SetClipStatus"); }
    HRESULT __stdcall GetClipStatus(D3DCLIPSTATUS *clip_status) override { return Unexpected("GetClipStatus"); }
    HRESULT __stdcall DrawPrimitiveStrided(D3DPRIMITIVETYPE primitive_type, DWORD fvf, D3DDRAWPRIMITIVESTRIDEDDATA *strided_data, DWORD vertex_count, DWORD flags) override { return Unexpected("DrawPrimitiveStrided"); }
    HRESULT __stdcall DrawIndexedPrimitiveStrided(D3DPRIMITIVETYPE primitive_type, DWORD fvf, D3DDRAWPRIMITIVESTRIDEDDATA *strided_data, DWORD vertex_count, WORD *indices, DWORD index_count, DWORD flags) override { return Unexpected("DrawIndexedPrimitiveStrided"); }
    HRESULT __stdcall DrawPrimitiveVB(D3DPRIMITIVETYPE primitive_type, struct IDirect3DVertexBuffer7 *vb, DWORD start_vertex, DWORD vertex_count, DWORD flags) override { return Unexpected("DrawPrimitiveVB"); }
    HRESULT __stdcall DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE primitive_type, struct IDirect3DVertexBuffer7 *vb, DWORD start_vertex, DWORD vertex_count, WORD *indices, DWORD index_count, DWORD flags) override { return Unexpected("DrawIndexedPrimitiveVB"); }
    HRESULT __stdcall ComputeSphereVisibility(D3DVECTOR *centers, D3DVALUE *radii, DWORD sphere_count, DWORD flags, DWORD *ret) override { return Unexpected("ComputeSphereVisibility"); }
    HRESULT __stdcall GetTexture(DWORD stage, IDirectDrawSurface7 **surface) override { return Unexpected("GetTexture"); }
    HRESULT __stdcall GetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE d3dTexStageStateType, LPDWORD lpdwState) override { return Unexpected("GetTextureStageState"); }
    HRESULT __stdcall SetTextureStageState(DWORD dwStage, D3DTEXTURESTAGESTATETYPE d3dTexStageStateType, DWORD dwState) override { return Unexpected("SetTextureStageState"); }
    HRESULT __stdcall ValidateDevice(LPDWORD lpdwPasses) override { return Unexpected("ValidateDevice"); }
    HRESULT __stdcall ApplyStateBlock(DWORD dwBlockHandle) override { return Unexpected("ApplyStateBlock"); }
    HRESULT __stdcall CaptureStateBlock(DWORD dwBlockHandle) override { return Unexpected("CaptureStateBlock"); }
    HRESULT __stdcall DeleteStateBlock(DWORD dwBlockHandle) override { return Unexpected("DeleteStateBlock"); }
    HRESULT __stdcall CreateStateBlock(D3DSTATEBLOCKTYPE d3dsbType, LPDWORD lpdwBlockHandle) override { return Unexpected("CreateStateBlock"); }
    HRESULT __stdcall Load(IDirectDrawSurface7 *dst_surface, POINT *dst_point, IDirectDrawSurface7 *src_surface, RECT *src_rect, DWORD flags) override { return Unexpected("Load"); }
    HRESULT __stdcall LightEnable(DWORD dwLightIndex, WINBOOL bEnable) override { return Unexpected("LightEnable"); }
    HRESULT __stdcall GetLightEnable(DWORD dwLightIndex, WINBOOL *pbEnable) override { return Unexpected("GetLightEnable"); }
    HRESULT __stdcall SetClipPlane(DWORD dwIndex, D3DVALUE *pPlaneEquation) override { return Unexpected("SetClipPlane"); }
    HRESULT __stdcall GetClipPlane(DWORD dwIndex, D3DVALUE *pPlaneEquation) override { return Unexpected("GetClipPlane"); }
    HRESULT __stdcall GetInfo(DWORD info_id, void *info, DWORD info_size) override { return Unexpected("GetInfo"); }

private:
    // ADD_FAILURE does not end the test, so one run can report several unexpected calls. E_NOTIMPL
    // sends callers that check the result down their error path.
    static HRESULT Unexpected(const char *name) {
        ADD_FAILURE() << "unexpected device call " << name;
        return E_NOTIMPL;
    }
};
