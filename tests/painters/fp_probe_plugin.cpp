// Test plug-in: a blue painter that notes the floating-point settings its Paint runs under, for its host to
// print. FP_PROBE_SAW in the environment holds "cw=0x.... mxcsr=0x...." (MXCSR without its flags): the
// settings of the first Paint, or of the first later one under other settings than those. The host clears it
// to watch another stretch.
#include <cstdio>
#include <cstring>
#include <string>

#include "test_plugin.h"

namespace {

const char kSaw[] = "FP_PROBE_SAW";

void Note() {
    unsigned short cw = 0;
    unsigned int mxcsr = 0;
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(cw), "=m"(mxcsr));
    char now[48];
    std::snprintf(now, sizeof now, "cw=0x%04x mxcsr=0x%04x", cw, mxcsr & ~0x3Fu);
    char first[48] = {};
    const DWORD n = GetEnvironmentVariableA(kSaw, first, sizeof first);
    // Only the first change is kept: a later Paint under the first settings again does not hide it.
    if (n == 0 || n >= sizeof first) SetEnvironmentVariableA(kSaw, now);
    else if (std::strcmp(first, now) != 0 && !std::strchr(first, '!'))
        SetEnvironmentVariableA(kSaw, (std::string(first) + " then " + now + "!").c_str());
}

class ProbePainter : public PluginPainter {
public:
    const char *__stdcall GetName() override { return "FP probe"; }
    int __stdcall Paint(int, int, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture, IDirect3DDevice7 *) override {
        Note();
        PaintFlat(m, texture, 0.1f, 0.2f, 1.0f);
        return 0;
    }
};

ProbePainter Painter;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) { return RegisterOnAttach(reason, &Painter); }
