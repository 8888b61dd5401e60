// A painter with a texture of its own: an 8x8 checker made on the view's DirectDraw object.
// By file name alone: the package ships this source with the header beside it, to build from that folder.
#include "plugin_painter.h"

namespace {

constexpr int kSize = 8;

template <typename T>
void ReleaseAndClear(T *&p) {
    if (p) p->Release();
    p = nullptr;
}

class CheckerPainter : public PurePluginPainter {
public:
    const char *__stdcall GetName() override { return "Checkered texture"; }

    void __stdcall AttachDevice(IDirect3DDevice7 *device) override {
        // Drops what an earlier attach made, so its references are not overwritten; every early
        // exit below then leaves the texture null.
        DetachDevice(device);
        if (!device) return;
        IDirectDrawSurface7 *target = nullptr;
        if (FAILED(device->GetRenderTarget(&target)) || !target) return;
        IUnknown *owner = nullptr;
        // The query gives ddraw_ a reference of its own, which is held until DetachDevice, so the
        // one in owner can go at once.
        if (SUCCEEDED(target->GetDDInterface(reinterpret_cast<void **>(&owner))) && owner) {
            owner->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void **>(&ddraw_));
            owner->Release();
        }
        target->Release();
        if (ddraw_) MakeTexture();
    }

    // The value plays no part: bars differ only by selection. The texture is lent without an added
    // reference, and is null when none could be made, which leaves plain white bars.
    int __stdcall Paint(int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                        IDirect3DDevice7 *) override {
        // White material so the checker shows as it is; the selected bar glows.
        SetColour(m->diffuse, 1.0f, 1.0f, 1.0f, 1.0f);
        SetColour(m->ambient, 1.0f, 1.0f, 1.0f, 1.0f);
        SetColour(m->specular, 0.3f, 0.3f, 0.3f, 1.0f);
        const float glow = selected ? 0.5f : 0.0f;
        SetColour(m->emissive, glow, glow, glow, 1.0f);
        m->power = 20.0f;
        *texture = texture_;
        return 0;
    }

    void __stdcall DetachDevice(IDirect3DDevice7 *) override {
        // The texture goes before the object that created it; both pointers end null, so a
        // repeated call releases nothing twice.
        ReleaseAndClear(texture_);
        ReleaseAndClear(ddraw_);
    }

private:
    void MakeTexture() {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = desc.dwHeight = kSize;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;
        desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = 32;
        // One DWORD per texel with red in bits 16 to 23, the layout of the colours written below.
        desc.ddpfPixelFormat.dwRBitMask = 0x00FF0000;
        desc.ddpfPixelFormat.dwGBitMask = 0x0000FF00;
        desc.ddpfPixelFormat.dwBBitMask = 0x000000FF;
        if (FAILED(ddraw_->CreateSurface(&desc, &texture_, nullptr)) || !texture_) {
            texture_ = nullptr;
            return;
        }
        DDSURFACEDESC2 locked = {};
        locked.dwSize = sizeof locked;
        if (FAILED(texture_->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return;
        for (int y = 0; y < kSize; ++y) {
            // Rows lie lPitch bytes apart, which may exceed the 32 bytes that 8 texels fill.
            BYTE *row = static_cast<BYTE *>(locked.lpSurface) + y * locked.lPitch;
            for (int x = 0; x < kSize; ++x) {
                // The low bit of x ^ y is set when just one of them is odd: (0,0) and (1,1) are
                // dark blue, (1,0) is white.
                const DWORD colour = ((x ^ y) & 1) ? 0x00FFFFFFu : 0x00203080u;
                CopyMemory(row + x * 4, &colour, sizeof colour);
            }
        }
        texture_->Unlock(nullptr);
    }

    IDirectDraw7 *ddraw_ = nullptr;
    IDirectDrawSurface7 *texture_ = nullptr;
};

// Static because the registry keeps the bare pointer and counts no reference.
CheckerPainter Checker;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // Runs inside the registry's LoadLibraryW call, while the block holds the address to register
    // with.
    if (reason == DLL_PROCESS_ATTACH) {
        IBarPainter *const painters[] = {&Checker};
        RegisterWithCubrix(painters, 1);
    }
    // TRUE even if nothing was registered; FALSE would unload the library and make the registry
    // drop the painter again.
    return TRUE;
}
