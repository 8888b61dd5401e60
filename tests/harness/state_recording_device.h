// A device double for the render-state set-up: reports chosen texture filter caps and records the states set.
#pragma once
#include <vector>

#include "tests/harness/recording_device.h"

struct StateCall {
    enum Kind { RenderState, TextureStageState } kind;
    DWORD stage;  // texture stage states
    DWORD state;
    DWORD value;
    bool operator==(const StateCall &o) const {
        return kind == o.kind && stage == o.stage && state == o.state && value == o.value;
    }
};

class StateRecordingDevice : public RecordingDevice {
public:
    explicit StateRecordingDevice(DWORD filterCaps) : filterCaps_(filterCaps) {}
    std::vector<StateCall> states;

    HRESULT __stdcall GetCaps(D3DDEVICEDESC7 *desc) override {
        *desc = D3DDEVICEDESC7{};
        desc->dpcTriCaps.dwTextureFilterCaps = filterCaps_;
        // The line caps differ so a mix-up of the two shows.
        desc->dpcLineCaps.dwTextureFilterCaps = ~filterCaps_;
        return D3D_OK;
    }
    HRESULT __stdcall SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        states.push_back({StateCall::RenderState, 0, static_cast<DWORD>(state), value});
        return D3D_OK;
    }
    HRESULT __stdcall SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override {
        states.push_back({StateCall::TextureStageState, stage, static_cast<DWORD>(state), value});
        return D3D_OK;
    }

private:
    DWORD filterCaps_;
};
