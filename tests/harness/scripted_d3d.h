// Scripted IDirect3D7 and vertex buffers for Pick: a shared call log, one failing call, an orthographic screen.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/recording_device.h"

// Shared log and the one call (by name) that fails, with its code.
struct Script {
    std::vector<std::string> log;
    // Compared with the whole logged text, arguments included: "src.Unlock" or
    // "CreateVertexBuffer(dst,0)", not just the method's name.
    std::string failing;
    // Must be a failing HRESULT: the fakes test it with SUCCEEDED or FAILED, so S_FALSE would let
    // the call go through.
    HRESULT code = E_FAIL;

    // Logs before comparing, so the failing call is in the log too. A call repeated with the same
    // text fails each time.
    HRESULT Step(const std::string &name) {
        log.push_back(name);
        return name == failing ? code : S_OK;
    }
};

class FakeBuffer final : public IDirect3DVertexBuffer7 {
public:
    // Both D3DVERTEX and D3DTLVERTEX take 32 bytes, so one size serves source and destination: 8
    // vertices give 257 bytes. The extra byte keeps the vector from being empty when the count is
    // 0.
    FakeBuffer(Script &s, const char *name, const D3DVERTEXBUFFERDESC &desc)
        : script_(s), name_(name), desc_(desc), memory_(32 * desc.dwNumVertices + 1) {}

    HRESULT __stdcall QueryInterface(REFIID, void **) override { return Bad("QueryInterface"); }
    ULONG __stdcall AddRef() override { return Bad("AddRef"); }
    // The first Release frees the buffer, as AddRef is not allowed, so it must come from new and
    // not be used afterwards.
    ULONG __stdcall Release() override {
        script_.log.push_back(name_ + ".Release");
        delete this;
        return 0;
    }
    // On failure *data is left alone. The size argument is never written, and the pointer stays
    // valid until Release because memory_ is not resized.
    HRESULT __stdcall Lock(DWORD flags, void **data, DWORD *) override {
        HRESULT hr = script_.Step(name_ + ".Lock(" + std::to_string(flags) + ")");
        if (SUCCEEDED(hr)) *data = memory_.data();
        return hr;
    }
    HRESULT __stdcall Unlock() override { return script_.Step(name_ + ".Unlock"); }
    // Logged under the destination's name, such as "dst.ProcessVertices(1,0,8,src,0,0)". src must
    // be a FakeBuffer, since it is cast unchecked even when the call is scripted to fail.
    HRESULT __stdcall ProcessVertices(DWORD op, DWORD dstIndex, DWORD count, IDirect3DVertexBuffer7 *src,
                                      DWORD srcIndex, IDirect3DDevice7 *, DWORD flags) override {
        HRESULT hr = script_.Step(name_ + ".ProcessVertices(" + std::to_string(op) + "," +
                                  std::to_string(dstIndex) + "," + std::to_string(count) + "," +
                                  static_cast<FakeBuffer *>(src)->name_ + "," + std::to_string(srcIndex) + "," +
                                  std::to_string(flags) + ")");
        // Leaves before the copy, so the destination keeps its earlier contents.
        if (FAILED(hr)) return hr;
        // A plain orthographic screen: sx = x, sy = y, sz = z.
        const auto *in = reinterpret_cast<const D3DVERTEX *>(static_cast<FakeBuffer *>(src)->memory_.data());
        auto *out = reinterpret_cast<D3DTLVERTEX *>(memory_.data());
        for (DWORD k = 0; k < count; ++k) {
            out[k] = D3DTLVERTEX();
            // A vertex at (3, 4, 5) lands on screen at (3, 4) with depth 5, so a test can choose
            // pick points straight from its coordinates.
            out[k].sx = in[k].x;
            out[k].sy = in[k].y;
            out[k].sz = in[k].z;
        }
        return hr;
    }
    HRESULT __stdcall GetVertexBufferDesc(D3DVERTEXBUFFERDESC *) override { return Bad("GetVertexBufferDesc"); }
    HRESULT __stdcall Optimize(IDirect3DDevice7 *, DWORD) override { return Bad("Optimize"); }
    HRESULT __stdcall ProcessVerticesStrided(DWORD, DWORD, DWORD, D3DDRAWPRIMITIVESTRIDEDDATA *, DWORD,
                                             IDirect3DDevice7 *, DWORD) override {
        return Bad("ProcessVerticesStrided");
    }

    D3DVERTEXBUFFERDESC desc() const { return desc_; }

private:
    static HRESULT Bad(const char *name) {
        ADD_FAILURE() << "unexpected buffer call " << name;
        return E_NOTIMPL;
    }
    Script &script_;
    std::string name_;
    D3DVERTEXBUFFERDESC desc_;
    std::vector<unsigned char> memory_;
};

class FakeD3D : public IDirect3D7 {
public:
    explicit FakeD3D(Script &s) : script_(s) {}
    // Holds a description for each creation tried, failed ones included; its size also decides the
    // next buffer's name.
    std::vector<D3DVERTEXBUFFERDESC> descs;

    HRESULT __stdcall QueryInterface(REFIID, void **) override { return Bad("QueryInterface"); }
    ULONG __stdcall AddRef() override { return Bad("AddRef"); }
    ULONG __stdcall Release() override {
        // Only logged: the object is a member of PickDevice and lives as long as the device does.
        script_.log.push_back("d3d.Release");
        return 0;
    }
    HRESULT __stdcall EnumDevices(LPD3DENUMDEVICESCALLBACK7, void *) override { return Bad("EnumDevices"); }
    HRESULT __stdcall CreateDevice(REFCLSID, IDirectDrawSurface7 *, IDirect3DDevice7 **) override {
        return Bad("CreateDevice");
    }
    HRESULT __stdcall CreateVertexBuffer(D3DVERTEXBUFFERDESC *desc, IDirect3DVertexBuffer7 **buffer,
                                         DWORD flags) override {
        descs.push_back(*desc);
        // The description is already in the list, so the first creation sees size 1 and is "src";
        // each later one is "dst" until a test clears descs.
        const char *name = descs.size() == 1 ? "src" : "dst";
        HRESULT hr = script_.Step(std::string("CreateVertexBuffer(") + name + "," + std::to_string(flags) + ")");
        // The caller owns the new buffer and frees it through Release.
        if (SUCCEEDED(hr)) *buffer = new FakeBuffer(script_, name, *desc);
        return hr;
    }
    HRESULT __stdcall EnumZBufferFormats(REFCLSID, LPD3DENUMPIXELFORMATSCALLBACK, void *) override {
        return Bad("EnumZBufferFormats");
    }
    HRESULT __stdcall EvictManagedTextures() override { return Bad("EvictManagedTextures"); }

private:
    static HRESULT Bad(const char *name) {
        ADD_FAILURE() << "unexpected IDirect3D7 call " << name;
        return E_NOTIMPL;
    }
    Script &script_;
};

// Drawing calls still go to calls, while GetDirect3D and what follows from it go to the script's
// log.
class PickDevice : public RecordingDevice {
public:
    explicit PickDevice(Script &s) : script_(s), d3d(s) {}
    HRESULT __stdcall GetDirect3D(IDirect3D7 **out) override {
        HRESULT hr = script_.Step("GetDirect3D");
        // Lends the member without counting a reference; the caller's matching Release appears in
        // the log as "d3d.Release".
        if (SUCCEEDED(hr)) *out = &d3d;
        return hr;
    }

private:
    Script &script_;

public:
    FakeD3D d3d;
};
