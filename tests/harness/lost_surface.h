// A surface that can be made to behave as one lost through a change of display mode: it stands in for a
// real surface, takes over one reference to it and forwards every call, but while Lost is set the calls that
// touch the surface's memory answer DDERR_SURFACELOST, as they do after a mode change.
//
// Why simulated: under Wine on Xvfb the display mode cannot change (ChangeDisplaySettings answers
// DISP_CHANGE_BADMODE, Xvfb has one mode) and a second DirectDraw object setting a mode in exclusive mode
// does not mark a normal-level surface lost, so the loss is made where it shows, at the surface's answers.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <atomic>

class LostSurface : public IDirectDrawSurface7 {
public:
    // Takes over one reference the caller holds to real; the wrapper's own count starts at 1.
    explicit LostSurface(IDirectDrawSurface7 *real) : real_(real) {}
    LostSurface(const LostSurface &) = delete;
    LostSurface &operator=(const LostSurface &) = delete;

    std::atomic<bool> Lost{false};
    // Blt calls seen (one each frame that reaches the copy to the screen).
    std::atomic<long> Blts{0};
    // What the last Release left; -1 while the wrapper has not been released to 0.
    long RealCountAfterRelease = -1;
    // Faults of whoever holds the wrapper: calls after its count reached 0, and releases below 0.
    std::atomic<long> CallsAfterRelease{0}, ExtraReleases{0};

    ULONG Count() const { return refs_; }

    HRESULT __stdcall QueryInterface(REFIID riid, void **out) override {
        if (!real_) return Gone();
        if (!out) return E_POINTER;
        // The real surface must not escape through its own interfaces, or its count would be ours no longer.
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectDrawSurface7)) {
            *out = static_cast<IDirectDrawSurface7 *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG __stdcall AddRef() override {
        if (!real_) Gone();
        return ++refs_;
    }
    ULONG __stdcall Release() override {
        if (refs_ == 0) {
            ++ExtraReleases;
            return 0;
        }
        const ULONG left = --refs_;
        if (left == 0) {
            // The one reference taken over goes back once, when the last holder lets go.
            RealCountAfterRelease = static_cast<long>(real_->Release());
            real_ = nullptr;
        }
        return left;
    }

    // Calls that a lost surface refuses.
    HRESULT __stdcall Blt(LPRECT dst, LPDIRECTDRAWSURFACE7 src, LPRECT srcRect, DWORD flags, LPDDBLTFX fx) override {
        ++Blts;
        const HRESULT no = Refused();
        return no ? no : real_->Blt(dst, src, srcRect, flags, fx);
    }
    HRESULT __stdcall BltBatch(LPDDBLTBATCH batch, DWORD count, DWORD flags) override {
        const HRESULT no = Refused();
        return no ? no : real_->BltBatch(batch, count, flags);
    }
    HRESULT __stdcall BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 src, LPRECT srcRect, DWORD trans) override {
        const HRESULT no = Refused();
        return no ? no : real_->BltFast(x, y, src, srcRect, trans);
    }
    HRESULT __stdcall Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) override {
        const HRESULT no = Refused();
        return no ? no : real_->Flip(target, flags);
    }
    HRESULT __stdcall GetDC(HDC *dc) override {
        const HRESULT no = Refused();
        return no ? no : real_->GetDC(dc);
    }
    HRESULT __stdcall IsLost() override {
        const HRESULT no = Refused();
        return no ? no : real_->IsLost();
    }
    HRESULT __stdcall Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override {
        const HRESULT no = Refused();
        return no ? no : real_->Lock(rect, desc, flags, event);
    }

    // Everything else goes to the real surface as it is.
#define LOST_SURFACE_FORWARD(name, params, args) \
    HRESULT __stdcall name params override { return real_ ? real_->name args : Gone(); }
    LOST_SURFACE_FORWARD(AddAttachedSurface, (LPDIRECTDRAWSURFACE7 s), (s))
    LOST_SURFACE_FORWARD(AddOverlayDirtyRect, (LPRECT r), (r))
    LOST_SURFACE_FORWARD(DeleteAttachedSurface, (DWORD f, LPDIRECTDRAWSURFACE7 s), (f, s))
    LOST_SURFACE_FORWARD(EnumAttachedSurfaces, (LPVOID c, LPDDENUMSURFACESCALLBACK7 cb), (c, cb))
    LOST_SURFACE_FORWARD(EnumOverlayZOrders, (DWORD f, LPVOID c, LPDDENUMSURFACESCALLBACK7 cb), (f, c, cb))
    LOST_SURFACE_FORWARD(GetAttachedSurface, (LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *s), (caps, s))
    LOST_SURFACE_FORWARD(GetBltStatus, (DWORD f), (f))
    LOST_SURFACE_FORWARD(GetCaps, (LPDDSCAPS2 caps), (caps))
    LOST_SURFACE_FORWARD(GetClipper, (LPDIRECTDRAWCLIPPER *c), (c))
    LOST_SURFACE_FORWARD(GetColorKey, (DWORD f, LPDDCOLORKEY k), (f, k))
    LOST_SURFACE_FORWARD(GetFlipStatus, (DWORD f), (f))
    LOST_SURFACE_FORWARD(GetOverlayPosition, (LPLONG x, LPLONG y), (x, y))
    LOST_SURFACE_FORWARD(GetPalette, (LPDIRECTDRAWPALETTE *p), (p))
    LOST_SURFACE_FORWARD(GetPixelFormat, (LPDDPIXELFORMAT f), (f))
    LOST_SURFACE_FORWARD(GetSurfaceDesc, (LPDDSURFACEDESC2 d), (d))
    LOST_SURFACE_FORWARD(Initialize, (LPDIRECTDRAW dd, LPDDSURFACEDESC2 d), (dd, d))
    LOST_SURFACE_FORWARD(ReleaseDC, (HDC dc), (dc))
    LOST_SURFACE_FORWARD(Restore, (), ())
    LOST_SURFACE_FORWARD(SetClipper, (LPDIRECTDRAWCLIPPER c), (c))
    LOST_SURFACE_FORWARD(SetColorKey, (DWORD f, LPDDCOLORKEY k), (f, k))
    LOST_SURFACE_FORWARD(SetOverlayPosition, (LONG x, LONG y), (x, y))
    LOST_SURFACE_FORWARD(SetPalette, (LPDIRECTDRAWPALETTE p), (p))
    LOST_SURFACE_FORWARD(Unlock, (LPRECT r), (r))
    LOST_SURFACE_FORWARD(UpdateOverlay, (LPRECT s, LPDIRECTDRAWSURFACE7 d, LPRECT dr, DWORD f, LPDDOVERLAYFX fx),
                         (s, d, dr, f, fx))
    LOST_SURFACE_FORWARD(UpdateOverlayDisplay, (DWORD f), (f))
    LOST_SURFACE_FORWARD(UpdateOverlayZOrder, (DWORD f, LPDIRECTDRAWSURFACE7 s), (f, s))
    LOST_SURFACE_FORWARD(GetDDInterface, (LPVOID *dd), (dd))
    LOST_SURFACE_FORWARD(PageLock, (DWORD f), (f))
    LOST_SURFACE_FORWARD(PageUnlock, (DWORD f), (f))
    LOST_SURFACE_FORWARD(SetSurfaceDesc, (LPDDSURFACEDESC2 d, DWORD f), (d, f))
    LOST_SURFACE_FORWARD(SetPrivateData, (REFGUID t, LPVOID d, DWORD n, DWORD f), (t, d, n, f))
    LOST_SURFACE_FORWARD(GetPrivateData, (REFGUID t, LPVOID d, LPDWORD n), (t, d, n))
    LOST_SURFACE_FORWARD(FreePrivateData, (REFGUID t), (t))
    LOST_SURFACE_FORWARD(GetUniquenessValue, (LPDWORD v), (v))
    LOST_SURFACE_FORWARD(ChangeUniquenessValue, (), ())
    LOST_SURFACE_FORWARD(SetPriority, (DWORD p), (p))
    LOST_SURFACE_FORWARD(GetPriority, (LPDWORD p), (p))
    LOST_SURFACE_FORWARD(SetLOD, (DWORD l), (l))
    LOST_SURFACE_FORWARD(GetLOD, (LPDWORD l), (l))
#undef LOST_SURFACE_FORWARD

private:
    // The answer of a lost surface, or 0 when the call may go through.
    HRESULT Refused() {
        if (!real_) return Gone();
        return Lost ? DDERR_SURFACELOST : 0;
    }
    HRESULT Gone() {
        ++CallsAfterRelease;
        return E_FAIL;
    }

    IDirectDrawSurface7 *real_;
    std::atomic<ULONG> refs_{1};
};
