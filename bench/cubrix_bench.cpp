// The benchmark: what the view costs on the real device, against the same device calls in a bare loop and
// the device's own limit; picking, import, start-up, the render loop's rate and CPU. Writes JSON records
// that bench/report.py turns into the report.
//   cubrix_bench [--smoke] [--counts N,N,...] [--out FILE] [--vtk-port PORT]
//                                           (run from anywhere; finds ..\runnable\ beside its own folder)
//   cubrix_bench --startup-child            (one start-up measurement, run by the benchmark itself)
#include <winsock2.h>
#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bar_scenes.h"
#include "host/scoped_registry_value.h"
#include "module/system_start.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "painters/default_painter.h"
#include "painters/painter_registry.h"
#include "scene/extended_cubrix.h"
#include "view/axis_indicator.h"
#include "view/d3d_init.h"
#include "view/drawing_mode.h"
#include "view/main_form.h"
#include "view/scene_frame.h"
#include "view/screen_copy_fence.h"

namespace {

// ---- time, statistics, output ------------------------------------------------------------------------

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME &f) {
        return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

FILE *gOut = stdout;
bool gFirstRecord = true;
int gMissing = 0;  // measurements that gave nothing: the run fails

// One record: a median with its spread over repeated runs in this process.
void Record(const char *what, const char *variant, const char *scene, uint32_t bars, const char *unit,
            std::vector<double> samples) {
    if (samples.empty()) {
        std::fprintf(stderr, "%s, %s, %s, %u bars: no figure\n", what, variant, scene, bars);
        ++gMissing;
        return;
    }
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    std::fprintf(gOut,
                 "%s{\"what\": \"%s\", \"variant\": \"%s\", \"scene\": \"%s\", \"bars\": %u, \"unit\": \"%s\", "
                 "\"median\": %.6g, \"min\": %.6g, \"max\": %.6g, \"q1\": %.6g, \"q3\": %.6g, \"n\": %u}",
                 gFirstRecord ? "" : ",\n", what, variant, scene, bars, unit, median, samples.front(), samples.back(),
                 samples[n / 4], samples[(3 * n) / 4 < n ? (3 * n) / 4 : n - 1], static_cast<unsigned>(n));
    gFirstRecord = false;
    std::fflush(gOut);
    std::fprintf(stderr, "%-10s %-22s %-7s %6u bars: %10.4g %s (%.4g..%.4g, n=%u)\n", what, variant, scene, bars,
                 median, unit, samples.front(), samples.back(), static_cast<unsigned>(n));
}

template <class F>
std::vector<double> TimeMs(int reps, F &&f) {
    std::vector<double> out;
    for (int i = 0; i < reps; ++i) {
        const double t0 = Now();
        f();
        out.push_back((Now() - t0) * 1000.0);
    }
    return out;
}

std::string OwnFolder() {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    std::string path(buffer, n);
    return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string RunnableFolder() { return OwnFolder() + "..\\runnable\\"; }

// Committed private memory of the process (PrivateUsage reads 0 under Wine): the sum of its regions.
double CommittedPrivateBytes() {
    double total = 0;
    MEMORY_BASIC_INFORMATION info;
    for (const char *at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;
         at = static_cast<const char *>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += static_cast<double>(info.RegionSize);
        if (static_cast<const char *>(info.BaseAddress) + info.RegionSize < at) break;
    }
    return total;
}

// ---- the painter: every bar the same half-transparent grey, counted -----------------------------------

// Of the plug-in kind for the drawing (not built in), so its bars are never merged.
class TimingPainter : public IBarPainter {
public:
    unsigned long paints = 0;
    HRESULT __stdcall QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG __stdcall AddRef() override { return 1; }
    ULONG __stdcall Release() override { return 1; }
    const char *__stdcall GetName() override { return "Timing grey"; }
    void __stdcall AttachDevice(IDirect3DDevice7 *) override {}
    void __stdcall DetachDevice(IDirect3DDevice7 *) override {}
    int __stdcall Paint(int, int, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        ++paints;
        *m = Grey();
        *texture = nullptr;
        return 0;
    }
    static D3DMATERIAL7 Grey() {
        D3DMATERIAL7 m = {};
        m.diffuse.r = m.diffuse.g = m.diffuse.b = 0.5f;
        m.diffuse.a = 0.5f;
        m.ambient = m.diffuse;
        m.power = 20.0f;
        return m;
    }
};

// The same painter telling the view its Paint is pure, as the sample plug-ins do: its bars are drawn from the
// kept lists like the built-in painter's.
class PureTimingPainter : public TimingPainter {
public:
    HRESULT __stdcall QueryInterface(REFIID riid, void **ppv) override {
        if (!IsEqualGUID(riid, IID_IPureBarPainter)) return E_NOINTERFACE;
        *ppv = &pure_;
        return S_OK;
    }

private:
    struct Pure : IPureBarPainter {
        HRESULT __stdcall QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
        ULONG __stdcall AddRef() override { return 1; }
        ULONG __stdcall Release() override { return 1; }
    } pure_;
};

// ---- a window and a device as the view makes them ----------------------------------------------------

constexpr int kWidth = 406, kHeight = 239;

HWND MakeWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CubrixBenchWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&wc);
    RECT r = {0, 0, kWidth, kHeight};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND w = CreateWindowA(wc.lpszClassName, "cubrix bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    return w;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

struct Environment {
    HWND window = nullptr;
    IDirectDraw7 *ddraw = nullptr;
    IDirect3D7 *d3d = nullptr;
    IDirectDrawSurface7 *primary = nullptr;
    IDirectDrawSurface7 *back = nullptr;
    IDirect3DDevice7 *device = nullptr;
    bool Create() {
        window = MakeWindow();
        for (int i = 0; i < 20; ++i) {
            Pump();
            Sleep(10);
        }
        return window && CreateEnvironment(window, &ddraw, &d3d, &primary, &back, &device) == D3D_OK;
    }
    ~Environment() {
        ReleaseEnvironment(&ddraw, &d3d, &primary, &device, &back);
        if (window) DestroyWindow(window);
    }
};

D3DMATRIX Identity() {
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1;
    return m;
}

// "1000,10000": whole numbers from 1 up, separated by commas.
bool ParseCounts(const char *text, std::vector<uint32_t> &counts) {
    counts.clear();
    for (const char *p = text;;) {
        if (*p < '0' || *p > '9') return false;
        char *end = nullptr;
        const unsigned long n = std::strtoul(p, &end, 10);
        if (end == p || n == 0 || n > 10000000) return false;
        counts.push_back(static_cast<uint32_t>(n));
        if (*end == 0) return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

struct Settings {
    bool smoke = false;
    std::vector<uint32_t> counts;
    // Where the efficient mode's idle cost is measured with each kind of painter.
    std::vector<uint32_t> idleCounts;
    int Reps(uint32_t bars) const {
        if (smoke) return 2;
        return bars <= 1000 ? 40 : bars <= 10000 ? 12 : 3;
    }
};

// ---- frames ------------------------------------------------------------------------------------------

const WORD kFans[6][4] = {{0, 3, 2, 1}, {1, 2, 6, 5}, {5, 6, 7, 4}, {4, 7, 3, 0}, {3, 7, 6, 2}, {4, 0, 1, 5}};
const float kNormals[6][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

// The frame's own calls around the bars: clear, scene, axis cross, copy to the screen.
template <class Bars>
HRESULT Frame(Environment &env, Bars &&bars) {
    const RECT client = {0, 0, kWidth, kHeight};
    RECT screen = client;
    ClientToScreen(env.window, reinterpret_cast<POINT *>(&screen.left));
    ClientToScreen(env.window, reinterpret_cast<POINT *>(&screen.right));
    D3DRECT clear = {0, 0, kWidth, kHeight};
    env.device->Clear(1, &clear, D3DCLEAR_TARGET, 0, 0.0f, 0);
    env.device->BeginScene();
    bars();
    DrawAxisCross(env.device, Identity());
    env.device->EndScene();
    RECT source = client;
    return env.primary->Blt(&screen, env.back, &source, DDBLT_WAIT, nullptr);
}

// The same device calls as the default drawing, without the scene builder or a painter.
void BareBars(Environment &env, TExtendedCubrix &scene, D3DMATERIAL7 &material) {
    for (uint32_t i = 0; i < scene.count; ++i) {
        D3DVERTEX *v = scene.bars[i]->vertices;
        env.device->SetMaterial(&material);
        env.device->SetTexture(0, nullptr);
        for (int f = 0; f < 6; ++f) {
            for (WORD k : kFans[f]) {
                v[k].nx = kNormals[f][0];
                v[k].ny = kNormals[f][1];
                v[k].nz = kNormals[f][2];
            }
            env.device->DrawIndexedPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_VERTEX, v, 8, const_cast<WORD *>(kFans[f]), 4, 0);
        }
    }
}

// The device's limit: every box in one vertex list, drawn in as few indexed triangle lists as 16-bit
// indices allow.
struct LimitList {
    static constexpr uint32_t kBarsPerCall = 65535 / 24;
    std::vector<D3DVERTEX> vertices;
    std::vector<WORD> indices;
    explicit LimitList(TExtendedCubrix &scene) {
        for (uint32_t i = 0; i < scene.count; ++i)
            for (int f = 0; f < 6; ++f)
                for (WORD k : kFans[f]) {
                    D3DVERTEX v = scene.bars[i]->vertices[k];
                    v.nx = kNormals[f][0];
                    v.ny = kNormals[f][1];
                    v.nz = kNormals[f][2];
                    vertices.push_back(v);
                }
        for (uint32_t b = 0; b < kBarsPerCall; ++b)
            for (WORD f = 0; f < 6; ++f) {
                const WORD a = static_cast<WORD>(24 * b + 4 * f);
                const WORD tri[6] = {static_cast<WORD>(a + 1), static_cast<WORD>(a + 2), a,
                                     static_cast<WORD>(a + 2), static_cast<WORD>(a + 3), a};
                indices.insert(indices.end(), tri, tri + 6);
            }
    }
    void Draw(Environment &env, D3DMATERIAL7 &material) {
        env.device->SetMaterial(&material);
        env.device->SetTexture(0, nullptr);
        const uint32_t bars = static_cast<uint32_t>(vertices.size() / 24);
        for (uint32_t first = 0; first < bars; first += kBarsPerCall) {
            const uint32_t n = std::min(kBarsPerCall, bars - first);
            env.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_VERTEX, &vertices[24 * first], 24 * n,
                                             indices.data(), 36 * n, 0);
        }
    }
};

void MeasureFrames(Environment &env, const Settings &s, const char *sceneName, BarColumns &bars) {
    TExtendedCubrix &scene = *CreateCubrix();
    scene.ImportData(bars.Matrix());
    const uint32_t n = scene.count;
    TimingPainter timing;
    IBarPainter *builtIn = CreateDefaultPainter();
    const RECT client = {0, 0, kWidth, kHeight};
    const D3DMATRIX axes = Identity();
    D3DMATERIAL7 grey = TimingPainter::Grey();
    LimitList limit(scene);
    const int reps = s.Reps(n);
    TBarListCache cache;
    auto frame = [&](bool lists) {
        DrawSceneFrame(env.window, client, env.device, env.primary, env.back, &scene, axes,
                       BarDrawingFor(scene.painter, lists), nullptr, &cache);
    };
    // The view's frame ends with a wait until the driver has copied it to the screen (under Wine).
    TScreenCopyFence fence;
    fence.Make(env.ddraw);
    // Warm-up: the first frame of a size pays for the driver's buffers.
    scene.SetPainter(&timing);
    frame(false);
    frame(true);
    // Side by side in the same run: each repetition draws every variant once.
    std::vector<double> fans, lists, fansDefault, listsDefault, bare, lim, fansWaited;
    for (int r = 0; r < reps; ++r) {
        scene.SetPainter(&timing);
        fans.push_back(TimeMs(1, [&] { frame(false); })[0]);
        lists.push_back(TimeMs(1, [&] { frame(true); })[0]);
        fansWaited.push_back(TimeMs(1, [&] {
            frame(false);
            fence.Wait();
        })[0]);
        bare.push_back(TimeMs(1, [&] { Frame(env, [&] { BareBars(env, scene, grey); }); })[0]);
        lim.push_back(TimeMs(1, [&] { Frame(env, [&] { limit.Draw(env, grey); }); })[0]);
        scene.SetPainter(builtIn);
        fansDefault.push_back(TimeMs(1, [&] { frame(false); })[0]);
        listsDefault.push_back(TimeMs(1, [&] { frame(true); })[0]);
        Pump();
    }
    Record("frame", "default mode", sceneName, n, "ms", fans);
    Record("frame", "efficient mode", sceneName, n, "ms", lists);
    Record("frame", "default mode, copy waited for", sceneName, n, "ms", fansWaited);
    Record("frame", "bare loop", sceneName, n, "ms", bare);
    Record("frame", "device limit", sceneName, n, "ms", lim);
    Record("frame", "default mode, default painter", sceneName, n, "ms", fansDefault);
    Record("frame", "efficient, default painter", sceneName, n, "ms", listsDefault);
    std::vector<double> ratioBare, ratioLimit, gain, gainDefault;
    for (int r = 0; r < reps; ++r) {
        ratioBare.push_back(fans[r] / bare[r]);
        ratioLimit.push_back(bare[r] / lim[r]);
        gain.push_back(fans[r] / lists[r]);
        gainDefault.push_back(fansDefault[r] / listsDefault[r]);
    }
    Record("ratio", "frame/bare", sceneName, n, "x", ratioBare);
    Record("ratio", "bare/limit", sceneName, n, "x", ratioLimit);
    Record("ratio", "default/efficient", sceneName, n, "x", gain);
    Record("ratio", "default/efficient, default painter", sceneName, n, "x", gainDefault);
    fence.Release();
    scene.Release();
    builtIn->Release();
}

// ---- the turning grid: the efficient mode against the device's limit and a VTK viewer -----------------

D3DMATRIX Multiply(const D3DMATRIX &a, const D3DMATRIX &b) {
    // The sixteen fields lie row by row.
    D3DMATRIX m = {};
    const float *x = &a._11, *y = &b._11;
    float *out = &m._11;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) out[4 * i + j] += x[4 * i + k] * y[4 * k + j];
    return m;
}

// The grid as the view shows it while the user turns it: the turned world, then about the vertical by angle.
D3DMATRIX TurningWorld(float angle) {
    D3DMATRIX turn = Identity();
    turn._11 = turn._33 = std::cos(angle);
    turn._13 = -std::sin(angle);
    turn._31 = std::sin(angle);
    return Multiply(TurnedWorld(), turn);
}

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

    StaticBars(Environment &env, TExtendedCubrix &scene, IBarPainter *colours) : env_(env), coloured_(colours) {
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
                // Faces in kFans order: -z, +x, +z, -x, +y, -y.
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
                const D3DVERTEX &corner = bar.vertices[kFans[f][k]];
                const size_t v = 24 * i + 4 * f + k;
                if (colours) {
                    static_cast<ColourVertex *>(data)[v] = {corner.x, corner.y, corner.z, kNormals[f][0],
                                                            kNormals[f][1], kNormals[f][2], Packed(m.diffuse),
                                                            Packed(m.ambient)};
                } else {
                    D3DVERTEX &out = static_cast<D3DVERTEX *>(data)[v];
                    out = corner;
                    out.nx = kNormals[f][0];
                    out.ny = kNormals[f][1];
                    out.nz = kNormals[f][2];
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

    Environment &env_;
    const bool coloured_;
    bool failed_ = false;
    D3DMATERIAL7 material_ = {};
    std::vector<IDirect3DVertexBuffer7 *> buffers_;
    std::vector<uint32_t> bars_;
    std::vector<WORD> indices_, facing_;
    DWORD saved_[5] = {};
};
constexpr D3DRENDERSTATETYPE StaticBars::kSources[5];

// The picture on the back surface as 0xRRGGBB per pixel; empty when it cannot be read.
std::vector<uint32_t> ReadPicture(IDirectDrawSurface7 *surface) {
    std::vector<uint32_t> out;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr))) return out;
    const DDPIXELFORMAT &pf = desc.ddpfPixelFormat;
    const DWORD bytes = pf.dwRGBBitCount / 8, masks[3] = {pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask};
    for (DWORD y = 0; y < desc.dwHeight && y < static_cast<DWORD>(kHeight); ++y)
        for (DWORD x = 0; x < desc.dwWidth && x < static_cast<DWORD>(kWidth); ++x) {
            DWORD p = 0;
            std::memcpy(&p, static_cast<const BYTE *>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
            uint32_t rgb = 0;
            for (DWORD mask : masks) {
                DWORD shift = 0;
                while (mask && !(mask >> shift & 1)) ++shift;
                const DWORD top = mask >> shift;
                rgb = rgb << 8 | (top ? ((p & mask) >> shift) * 255 / top : 0);
            }
            out.push_back(rgb);
        }
    surface->Unlock(nullptr);
    return out;
}

// The largest difference of one channel (0..255) and the share of pixels that differ at all (%).
void ComparePictures(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b, double &largest,
                     double &share) {
    largest = share = 0;
    if (a.empty() || a.size() != b.size()) {
        largest = share = -1;
        return;
    }
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(static_cast<int>(a[i] >> shift & 255) - static_cast<int>(b[i] >> shift & 255)));
        if (most) ++differing;
        largest = std::max(largest, static_cast<double>(most));
    }
    share = 100.0 * static_cast<double>(differing) / static_cast<double>(a.size());
}

// The VTK viewer, a native program on the same display, answering over a loopback connection: one frame per
// request, timed there from its Render call to the finished frame.
class VtkPeer {
public:
    bool Connect(int port) {
        WSADATA data;
        if (port <= 0 || WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
        started_ = true;
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in at = {};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<u_short>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ == INVALID_SOCKET || ::connect(socket_, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
            std::fprintf(stderr, "VTK viewer on port %d not reached\n", port);
            Close();
            return false;
        }
        return true;
    }
    bool Connected() const { return socket_ != INVALID_SOCKET; }
    // The peer builds the same grid and draws its first frames; false when it cannot.
    bool Scene(uint32_t bars) { return Ask("scene " + std::to_string(bars)) == "ok"; }
    // Milliseconds of one frame at this angle, negative when none was had.
    double Frame(float angle) {
        char text[64];
        std::snprintf(text, sizeof text, "frame %.6f", angle);
        const std::string answer = Ask(text);
        double ms = -1;
        return std::sscanf(answer.c_str(), "%lf", &ms) == 1 ? ms : -1;
    }
    ~VtkPeer() {
        if (Connected()) Ask("quit");
        Close();
    }

private:
    std::string Ask(const std::string &request) {
        if (!Connected()) return "";
        const std::string line = request + "\n";
        if (::send(socket_, line.data(), static_cast<int>(line.size()), 0) != static_cast<int>(line.size())) {
            Close();
            return "";
        }
        std::string answer;
        char c;
        while (::recv(socket_, &c, 1, 0) == 1) {
            if (c == '\n') return answer;
            answer += c;
        }
        Close();
        return "";
    }
    void Close() {
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
        socket_ = INVALID_SOCKET;
        if (started_) WSACleanup();
        started_ = false;
    }
    SOCKET socket_ = INVALID_SOCKET;
    bool started_ = false;
};

// Every column of the turning grid in each repetition, the order turned by one each time, each frame timed
// from Clear until the copy is on the screen; the world turns between repetitions.
void MeasureTurning(Environment &env, const Settings &s, uint32_t count, VtkPeer &vtk) {
    BarColumns differ = GridScene(count), equal = GridScene(count, true);
    TExtendedCubrix &plugin = *CreateCubrix(), &pure = *CreateCubrix(), &builtIn = *CreateCubrix(),
                    &merged = *CreateCubrix();
    plugin.ImportData(differ.Matrix());
    pure.ImportData(differ.Matrix());
    builtIn.ImportData(differ.Matrix());
    merged.ImportData(equal.Matrix());
    const uint32_t n = plugin.count;
    TimingPainter timing;
    PureTimingPainter pureTiming;
    IBarPainter *painter = CreateDefaultPainter();
    plugin.SetPainter(&timing);
    pure.SetPainter(&pureTiming);
    builtIn.SetPainter(painter);
    merged.SetPainter(painter);
    D3DMATERIAL7 grey = TimingPainter::Grey();
    StaticBars plain(env, builtIn, nullptr), coloured(env, builtIn, painter);
    const std::vector<EX_BARINFO *> boxes(builtIn.bars, builtIn.bars + n);
    TScreenCopyFence fence;
    fence.Make(env.ddraw);
    const RECT client = {0, 0, kWidth, kHeight};
    const D3DMATRIX axes = Identity();
    float angle = 0;
    // Each scene keeps its own lists, as the view keeps its one scene's: a turn changes nothing they hold.
    std::vector<std::unique_ptr<TBarListCache>> caches;
    auto view = [&](TExtendedCubrix &scene, bool lists) {
        caches.emplace_back(new TBarListCache);
        TBarListCache *cache = caches.back().get();
        const TBarDrawing how = BarDrawingFor(scene.painter, lists);
        return [&scene, how, cache, &env, &client, &axes] {
            DrawSceneFrame(env.window, client, env.device, env.primary, env.back, &scene, axes, how, nullptr, cache);
        };
    };
    struct Column {
        const char *name;
        std::function<void()> draw;  // empty: the VTK viewer's frame
        std::vector<double> ms;
    };
    std::vector<Column> columns = {
        {"efficient, plug-in painter", view(plugin, true), {}},
        {"efficient, built-in painter, values differ", view(builtIn, true), {}},
        {"efficient, built-in, equal bars merged", view(merged, true), {}},
        {"bare: big draws from static vertex buffers", [&] { Frame(env, [&] { plain.Draw(grey); }); }, {}},
        {"bare: the same with colours per vertex", [&] { Frame(env, [&] { coloured.Draw(grey); }); }, {}},
        {"bare: the same + back faces dropped on the CPU",
         [&] { Frame(env, [&] { coloured.DrawFacing(grey, TurningWorld(angle), boxes); }); }, {}},
        {"efficient, plug-in painter that says its Paint is pure", view(pure, true), {}},
    };
    const bool withVtk = vtk.Connected() && vtk.Scene(n);
    if (withVtk) columns.push_back({"VTK 9 merged actor, blending in draw order", nullptr, {}});
    if (!plain.Made() || !coloured.Made()) std::fprintf(stderr, "static vertex buffers not made\n");
    const int reps = s.smoke ? 2 : n <= 1000 ? 30 : n <= 10000 ? 15 : 7;
    const float step = 0.35f;
    auto run = [&](Column &c) -> double {
        if (!c.draw) return vtk.Frame(angle);
        D3DMATRIX world = TurningWorld(angle);
        env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        return TimeMs(1, [&] {
            c.draw();
            fence.Wait();
        })[0];
    };
    for (Column &c : columns) run(c);  // warm-up: buffers, caches and shaders made
    for (int r = 0; r < reps; ++r) {
        angle = step * static_cast<float>(r + 1);
        for (size_t k = 0; k < columns.size(); ++k) {
            Column &c = columns[(k + r) % columns.size()];
            const double ms = run(c);
            if (ms >= 0) c.ms.push_back(ms);
        }
        Pump();
    }
    for (Column &c : columns) Record("turning", c.name, "grid", n, "ms", c.ms);
    // Ratios from the same repetition.
    auto ratio = [&](const char *name, const Column &a, const Column &b) {
        std::vector<double> out;
        for (size_t r = 0; r < a.ms.size() && r < b.ms.size(); ++r) out.push_back(a.ms[r] / b.ms[r]);
        Record("turning ratio", name, "grid", n, "x", out);
    };
    ratio("efficient built-in / bare big draws", columns[1], columns[3]);
    ratio("plug-in / bare big draws", columns[0], columns[3]);
    ratio("equal bars merged / bare big draws", columns[2], columns[3]);
    ratio("pure plug-in / bare big draws", columns[6], columns[3]);
    if (withVtk) ratio("pure plug-in / VTK", columns[6], columns.back());
    if (withVtk) ratio("efficient built-in / VTK", columns[1], columns.back());

    // The pictures of the efficient and the default mode side by side, at a few angles of the turn.
    struct Case {
        const char *name;
        TExtendedCubrix &scene;
        std::vector<double> largest, share;
    };
    std::vector<Case> cases = {{"plug-in painter", plugin, {}, {}},
                               {"plug-in painter that says its Paint is pure", pure, {}, {}},
                               {"built-in painter, values differ", builtIn, {}, {}},
                               {"built-in, equal bars merged", merged, {}, {}}};
    std::vector<double> bareLargest, bareShare;
    for (int a = 0; a < (s.smoke ? 1 : 3); ++a) {
        angle = 0.9f * static_cast<float>(a) + 0.2f;
        D3DMATRIX world = TurningWorld(angle);
        env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        std::vector<uint32_t> builtInDefault;
        for (Case &c : cases) {
            view(c.scene, false)();
            const std::vector<uint32_t> before = ReadPicture(env.back);
            view(c.scene, true)();
            double largest, share;
            ComparePictures(before, ReadPicture(env.back), largest, share);
            if (largest >= 0) c.largest.push_back(largest), c.share.push_back(share);
            if (&c.scene == &builtIn) builtInDefault = before;
        }
        // The bare program's colours per vertex against the view's built-in picture: the same work drawn.
        Frame(env, [&] { coloured.Draw(grey); });
        double largest, share;
        ComparePictures(builtInDefault, ReadPicture(env.back), largest, share);
        if (largest >= 0) bareLargest.push_back(largest), bareShare.push_back(share);
    }
    for (Case &c : cases) {
        Record("picture", (std::string(c.name) + ": largest channel difference").c_str(), "grid", n, "levels",
               c.largest);
        Record("picture", (std::string(c.name) + ": differing pixels").c_str(), "grid", n, "%", c.share);
    }
    Record("picture", "bare, colours per vertex: largest channel difference", "grid", n, "levels", bareLargest);
    Record("picture", "bare, colours per vertex: differing pixels", "grid", n, "%", bareShare);

    D3DMATRIX world = TurnedWorld();
    env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    fence.Release();
    plugin.Release();
    pure.Release();
    builtIn.Release();
    merged.Release();
    painter->Release();
}

// ---- picking -----------------------------------------------------------------------------------------

void MeasurePick(Environment &env, const Settings &s, const char *sceneName, BarColumns &bars) {
    TExtendedCubrix &scene = *CreateCubrix();
    scene.ImportData(bars.Matrix());
    const uint32_t n = scene.count;
    const int reps = std::max(2, s.Reps(n) / 2);
    // The same vertices transformed alone, with buffers made beforehand.
    D3DVERTEXBUFFERDESC desc = {sizeof desc, D3DVBCAPS_SYSTEMMEMORY | D3DVBCAPS_DONOTCLIP, D3DFVF_VERTEX, 8 * n};
    IDirect3DVertexBuffer7 *source = nullptr, *destination = nullptr;
    env.d3d->CreateVertexBuffer(&desc, &source, 0);
    desc.dwFVF = D3DFVF_TLVERTEX;
    env.d3d->CreateVertexBuffer(&desc, &destination, 0);
    void *data = nullptr;
    if (source && SUCCEEDED(source->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &data, nullptr))) {
        for (uint32_t i = 0; i < n; ++i) std::memcpy(static_cast<char *>(data) + 256 * i, scene.bars[i]->vertices, 256);
        source->Unlock();
    }
    std::vector<double> pick, alone, ratio, made;
    for (int r = 0; r < reps; ++r) {
        EX_PICKINFO *info = nullptr;
        pick.push_back(TimeMs(1, [&] { scene.Pick(env.device, &info, kWidth / 2.0f, kHeight / 2.0f); })[0]);
        delete info;
        if (destination)
            alone.push_back(TimeMs(1, [&] {
                destination->ProcessVertices(D3DVOP_TRANSFORM, 0, 8 * n, source, 0, env.device, D3DPV_DONOTCOPYDATA);
            })[0]);
        // The pick's buffers alone: made, filled and released.
        made.push_back(TimeMs(1, [&] {
            IDirect3DVertexBuffer7 *a = nullptr, *b = nullptr;
            D3DVERTEXBUFFERDESC d = desc;
            d.dwFVF = D3DFVF_VERTEX;
            env.d3d->CreateVertexBuffer(&d, &a, 0);
            d.dwFVF = D3DFVF_TLVERTEX;
            env.d3d->CreateVertexBuffer(&d, &b, 0);
            void *p = nullptr;
            if (a && SUCCEEDED(a->Lock(DDLOCK_WAIT | DDLOCK_WRITEONLY, &p, nullptr))) {
                for (uint32_t i = 0; i < n; ++i) std::memcpy(static_cast<char *>(p) + 256 * i, scene.bars[i]->vertices, 256);
                a->Unlock();
            }
            if (b) b->Release();
            if (a) a->Release();
        })[0]);
        if (!alone.empty()) ratio.push_back(pick.back() / alone.back());
    }
    Record("pick", "Pick at the centre", sceneName, n, "ms", pick);
    Record("pick", "ProcessVertices alone", sceneName, n, "ms", alone);
    Record("pick", "buffers made and filled", sceneName, n, "ms", made);
    Record("ratio", "pick/ProcessVertices", sceneName, n, "x", ratio);
    if (destination) destination->Release();
    if (source) source->Release();
    scene.Release();
}

// ---- import ------------------------------------------------------------------------------------------

void MeasureImport(const Settings &s, const char *sceneName, BarColumns &bars) {
    TExtendedCubrix &scene = *CreateCubrix();
    const uint32_t n = bars.Rows();
    const int reps = std::max(3, s.Reps(n));
    BarColumns none;
    std::vector<double> import, copy, perBar, allocations;
    std::vector<double> target(7 * static_cast<size_t>(n));
    std::vector<EX_BARINFO *> made(n);
    for (int r = 0; r < reps; ++r) {
        scene.ImportData(none.Matrix());
        const double before = CommittedPrivateBytes();
        import.push_back(TimeMs(1, [&] { scene.ImportData(bars.Matrix()); })[0]);
        perBar.push_back((CommittedPrivateBytes() - before) / n);
        copy.push_back(TimeMs(1, [&] {
            for (int c = 0; c < 7; ++c) std::memcpy(&target[c * static_cast<size_t>(n)], bars.Column(c).data(), 8 * n);
        })[0]);
        // What the import cannot avoid: one allocation per bar, made as the import makes it.
        scene.ImportData(none.Matrix());
        allocations.push_back(TimeMs(1, [&] {
            for (uint32_t i = 0; i < n; ++i) made[i] = static_cast<EX_BARINFO *>(::operator new(sizeof(EX_BARINFO)));
        })[0]);
        for (EX_BARINFO *p : made) ::operator delete(p);
    }
    Record("import", "ImportData", sceneName, n, "ms", import);
    Record("import", "plain copy of the matrix", sceneName, n, "ms", copy);
    Record("import", "one allocation per bar alone", sceneName, n, "ms", allocations);
    Record("memory", "committed bytes per bar", sceneName, n, "bytes", perBar);
    scene.Release();
}

// ---- the real render loop: frames per second and CPU -------------------------------------------------

// Turns the scene a little, as a drag does: a new rotation the next frame hands to the device.
void Turn(TMainForm &form, float angle) {
    D3DMATRIX r = Identity();
    r._11 = r._33 = std::cos(angle);
    r._13 = -std::sin(angle);
    r._31 = std::sin(angle);
    form.Camera().SetRotation(r);
}

// Who paints the loop's bars: the timing painter as a plug-in that answers no interface, the same painter
// answering IID_IPureBarPainter, or the built-in painter.
enum class LoopPainter { Plugin, PurePlugin, BuiltIn };

// Pumps until the efficient mode has drawn a frame of what it was given: the frame's duration is noted at its
// end, so a mark put there beforehand goes with the first frame drawn after it. False after timeoutS.
bool WaitForEfficientFrame(TMainForm &form, double timeoutS) {
    constexpr DWORD kNoFrameYet = MAXDWORD;
    form.Render.Idle.FrameTook(kNoFrameYet);
    for (const double end = Now() + timeoutS; Now() < end;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        Pump();
        if (form.Render.Idle.LastFrameMs() != kNoFrameYet) return true;
    }
    return false;
}

// moving: the scene turns between frames, as while the user drags; else nothing changes (idle). Frames are
// counted by the plug-in painter's calls; a pure painter is called only when its lists are made, so with it
// only the CPU is measured.
void MeasureLoop(TMainForm &form, const Settings &s, uint32_t bars, bool efficient, bool moving,
                 LoopPainter kind = LoopPainter::Plugin) {
    BarColumns scene = GridScene(bars);
    TimingPainter timing;
    PureTimingPainter pureTiming;
    IBarPainter *builtIn = kind == LoopPainter::BuiltIn ? CreateDefaultPainter() : nullptr;
    IBarPainter *painter = kind == LoopPainter::Plugin ? &timing : kind == LoopPainter::PurePlugin
                                                                       ? static_cast<IBarPainter *>(&pureTiming)
                                                                       : builtIn;
    if (!painter) {
        std::fprintf(stderr, "loop: no built-in painter\n");
        ++gMissing;
        return;
    }
    form.SetDrawingMode(efficient);
    form.SceneBuilder->ImportData(scene.Matrix());
    IBarPainter *before = form.SceneBuilder->painter;
    form.UseScenePainter(painter);
    const double seconds = s.smoke ? 0.5 : bars >= 10000 ? 4.0 : 3.0;
    const int reps = s.smoke ? 1 : 2;
    std::vector<double> fps, cores;
    float angle = 0;
    // Settle: the loop is running with this scene before the count starts; in the efficient mode its first
    // frame (with a pure painter's lists made) is over and the driver's work after it too.
    if (efficient && !WaitForEfficientFrame(form, 120)) std::fprintf(stderr, "loop: no frame of %u bars\n", bars);
    for (double end = Now() + (efficient && !moving ? 0.5 : 0.3); Now() < end;)
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT), Pump();
    // While nothing moves the loop here waits for messages only, so that its own waking counts for little.
    const DWORD waitMs = moving ? 5 : 50;
    for (int r = 0; r < reps; ++r) {
        const unsigned long paints0 = timing.paints;
        const double t0 = Now(), c0 = CpuSeconds();
        while (Now() - t0 < seconds) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
            if (moving) Turn(form, angle += 0.002f);
            Pump();
        }
        const double wall = Now() - t0;
        // A loop that drew nothing gives no figure.
        if (timing.paints != paints0) fps.push_back(static_cast<double>(timing.paints - paints0) / bars / wall);
        cores.push_back((CpuSeconds() - c0) / wall);
    }
    std::string mode = std::string(efficient ? "efficient mode" : "default mode") + (moving ? ", moving" : ", idle");
    if (kind == LoopPainter::PurePlugin) mode += ", pure plug-in";
    if (kind == LoopPainter::BuiltIn) mode += ", built-in painter";
    if (kind == LoopPainter::Plugin) Record("loop fps", mode.c_str(), "grid", bars, "frames/s", fps);
    Record("loop cpu", mode.c_str(), "grid", bars, "cores", cores);
    Turn(form, 0);
    form.UseScenePainter(before);
    // An empty scene until the next one: the frames in between cost nothing (a default-mode frame of 100,000
    // bars takes seconds).
    BarColumns none;
    form.SceneBuilder->ImportData(none.Matrix());
    if (efficient) WaitForEfficientFrame(form, 120);
    if (builtIn) builtIn->Release();
}

// ---- start-up, in child processes --------------------------------------------------------------------

std::atomic<double> gFirstFrame{0};

// Watches the screen at the view's client centre, where the sample's middle bar shows, and closes the view.
DWORD WINAPI WatchFirstFrame(void *) {
    const double end = Now() + 30;
    while (Now() < end) {
        HWND view = FindWindowA(nullptr, CUBRIX_VIEW_CAPTION);
        if (view) {
            RECT r;
            GetClientRect(view, &r);
            POINT p = {r.right / 2, r.bottom / 2};
            ClientToScreen(view, &p);
            HDC dc = GetDC(nullptr);
            const COLORREF c = GetPixel(dc, p.x, p.y);
            ReleaseDC(nullptr, dc);
            if (c != CLR_INVALID && (GetRValue(c) + GetGValue(c) + GetBValue(c)) > 60) {
                gFirstFrame = Now();
                PostMessageA(view, WM_CLOSE, 0, 0);
                return 0;
            }
        }
        Sleep(1);
    }
    return 1;
}

// In the child: from LoadLibraryA to the first picture of the sample scene on the screen.
int StartupChild() {
    const double t0 = Now();
    HMODULE module = LoadLibraryA((RunnableFolder() + "cubrix.dll").c_str());
    const double loaded = Now();
    if (!module) return 3;
    auto show = reinterpret_cast<int32_t(__stdcall *)(BarMatrix *)>(
        reinterpret_cast<void *>(GetProcAddress(module, "zorShowBarForm")));
    if (!show) return 3;
    HANDLE watcher = CreateThread(nullptr, 0, WatchFirstFrame, nullptr, 0, nullptr);
    const double sample[7][7] = {
        {-1.5, -1.5, -1.5, 1.5, 1.5, 1.5, 500}, {-3.5, -3.5, -1, -2.5, -2.5, 1, 0}, {-1, -3.5, -1, 0, -2.5, 1, 250},
        {1.5, -3.5, -1, 2.5, -2.5, 1, 750},     {2.5, -1, -1, 3.5, 0, 1, 1000},     {-3.5, 1, -1, -2.5, 3.5, 1, 100},
        {-2, 2.5, 0, -0.5, 3.5, 2, 900}};
    BarColumns bars;
    for (const auto &row : sample) bars.Add(row[0], row[1], row[2], row[3], row[4], row[5], row[6]);
    show(const_cast<BarMatrix *>(bars.Matrix()));
    WaitForSingleObject(watcher, 5000);
    if (gFirstFrame == 0) return 4;
    std::printf("%.3f %.3f\n", (loaded - t0) * 1000, (gFirstFrame.load() - t0) * 1000);
    std::fflush(stdout);
    // The render thread and the library stay: end without waiting for them.
    ExitProcess(0);
}

// Runs the child reps times; the folder set in the registry points at the runnable folder meanwhile.
void MeasureStartup(const Settings &s) {
    ScopedRegistryValue workingDirectory(HKEY_CURRENT_USER, CUBRIX_FOLDERS_KEY, CUBRIX_WORKING_DIRECTORY_VALUE);
    workingDirectory.SetString(RunnableFolder());
    std::vector<double> load, first;
    const int reps = s.smoke ? 1 : 5;
    for (int r = 0; r < reps; ++r) {
        char exe[MAX_PATH * 2] = {};
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string command = std::string("\"") + exe + "\" --startup-child";
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        CreatePipe(&readEnd, &writeEnd, &sa, 0);
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = writeEnd;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) break;
        CloseHandle(writeEnd);
        // A child that hangs (a message box nobody answers) is ended after a bounded wait.
        if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
            TerminateProcess(pi.hProcess, 1);
            std::fprintf(stderr, "start-up child did not finish\n");
        }
        char text[256] = {};
        DWORD got = 0;
        ReadFile(readEnd, text, sizeof text - 1, &got, nullptr);
        double a = 0, b = 0;
        if (std::sscanf(text, "%lf %lf", &a, &b) == 2) {
            load.push_back(a);
            first.push_back(b);
        }
        CloseHandle(readEnd);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    Record("startup", "LoadLibraryA returned", "sample", 7, "ms", load);
    Record("startup", "first frame on screen", "sample", 7, "ms", first);
}

// What WaitForVerticalBlank does here: how long one call blocks.
void MeasureVerticalBlank(Environment &env) {
    std::vector<double> waits = TimeMs(10, [&] { env.ddraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr); });
    Record("vblank", "WaitForVerticalBlank", "-", 0, "ms", waits);
}

}  // namespace

int main(int argc, char **argv) {
    Settings s;
    std::string out;
    int vtkPort = 0;
    std::vector<uint32_t> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--startup-child") return StartupChild();
        if (arg == "--smoke") s.smoke = true;
        else if (arg == "--out" && i + 1 < argc) out = argv[++i];
        // The port bench/vtk_frames.py listens on: its frames join the turning grid's columns.
        else if (arg == "--vtk-port" && i + 1 < argc) vtkPort = std::atoi(argv[++i]);
        // Fewer (or other) bar counts for the frames, turning, picking, import and the idle loop.
        else if (arg == "--counts" && i + 1 < argc) {
            if (!ParseCounts(argv[++i], counts)) {
                std::fprintf(stderr, "cubrix_bench: --counts takes bar counts from 1 up, separated by commas\n");
                return 1;
            }
        } else {
            std::fprintf(stderr, "usage: cubrix_bench [--smoke] [--counts N,N,...] [--out FILE] [--vtk-port PORT]\n");
            return 1;
        }
    }
    if (counts.empty()) counts = s.smoke ? std::vector<uint32_t>{10, 100} : std::vector<uint32_t>{1000, 10000, 100000};
    s.counts = counts;
    // The idle cost is asked for at the larger counts, where a frame is dear; the smoke run keeps the path.
    for (uint32_t n : counts)
        if (s.smoke || n >= 10000) s.idleCounts.push_back(n);
    if (s.smoke) s.idleCounts.resize(1);
    if (!out.empty() && !(gOut = std::fopen(out.c_str(), "w"))) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::fprintf(gOut, "[\n");
    StartSystemIn(RunnableFolder());
    if (!DirectDrawBound() || !D3DXBound()) {
        std::fprintf(stderr, "cubrix_bench: DirectDraw or %sd3dx.dll missing\n", WorkingDirectory.c_str());
        return 2;
    }
    {
        Environment env;
        if (!env.Create()) {
            std::fprintf(stderr, "cubrix_bench: no device\n");
            return 2;
        }
        D3DMATRIX world = TurnedWorld();
        env.device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
        MeasureVerticalBlank(env);
        BarColumns empty;
        MeasureFrames(env, s, "empty", empty);
        for (uint32_t n : s.counts) {
            BarColumns grid = GridScene(n), random = RandomScene(n);
            MeasureFrames(env, s, "grid", grid);
            MeasureFrames(env, s, "random", random);
            MeasurePick(env, s, "grid", grid);
            MeasureImport(s, "grid", grid);
        }
        VtkPeer vtk;
        vtk.Connect(vtkPort);
        for (uint32_t n : s.counts) MeasureTurning(env, s, n, vtk);
    }
    {
        TMainForm *form = new TMainForm(nullptr);
        form->Show();
        for (uint32_t bars : s.smoke ? std::vector<uint32_t>{7} : std::vector<uint32_t>{7, 1000, 10000})
            for (bool moving : {true, false})
                for (bool efficient : {false, true})
                    if (moving || bars <= 1000) MeasureLoop(*form, s, bars, efficient, moving);
        // What a view costs while nothing moves in the efficient mode, with each kind of painter.
        for (uint32_t bars : s.idleCounts)
            for (LoopPainter kind : {LoopPainter::Plugin, LoopPainter::PurePlugin, LoopPainter::BuiltIn})
                MeasureLoop(*form, s, bars, true, false, kind);
        form->SetDrawingMode(false);
        form->Hide();
        // Ended here, so that no OpenGL context or render thread of it is left when the process exits.
        formlib::Free(form);
    }
    MeasureStartup(s);
    std::fprintf(gOut, "\n]\n");
    if (gOut != stdout) std::fclose(gOut);
    ExitProcess(gMissing == 0 ? 0 : 1);
}
