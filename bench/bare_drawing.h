// The benchmark's own drawing, beside the view's: the frame's calls around the bars, the same device calls
// as the default drawing without the scene builder or a painter, the device's limit in as few calls as
// 16-bit indices allow, and static vertex buffers made once.
#pragma once
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "scene/box_faces.h"
#include "scene/extended_cubrix.h"
#include "tests/harness/matrix.h"
#include "view/axis_indicator.h"

namespace bench {


// The frame's own calls around the bars: clear, scene, axis cross, copy to the screen.
template <class Bars>
HRESULT Frame(Device &env, Bars &&bars) {
    const RECT client = {0, 0, kWidth, kHeight};
    RECT screen = client;
    ClientToScreen(env.window, reinterpret_cast<POINT *>(&screen.left));
    ClientToScreen(env.window, reinterpret_cast<POINT *>(&screen.right));
    D3DRECT clear = {0, 0, kWidth, kHeight};
    env.device->Clear(1, &clear, D3DCLEAR_TARGET, 0, 0.0f, 0);
    env.device->BeginScene();
    bars();
    DrawAxisCross(env.device, harness::Identity());
    env.device->EndScene();
    RECT source = client;
    return env.primary->Blt(&screen, env.back, &source, DDBLT_WAIT, nullptr);
}

// The same device calls as the default drawing, without the scene builder or a painter.
void BareBars(Device &env, TExtendedCubrix &scene, D3DMATERIAL7 &material);

// The device's limit: every box in one vertex list, drawn in as few indexed triangle lists as 16-bit
// indices allow.
struct LimitList {
    static constexpr uint32_t kBarsPerCall = 65535 / 24;
    std::vector<D3DVERTEX> vertices;
    std::vector<WORD> indices;
    explicit LimitList(TExtendedCubrix &scene);
    void Draw(Device &env, D3DMATERIAL7 &material);
};

// The grid as the view shows it while the user turns it: the turned world, then about the vertical by angle.
D3DMATRIX TurningWorld(float angle);

}  // namespace bench
