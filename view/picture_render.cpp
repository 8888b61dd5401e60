// A saved picture drawn off the screen at the size asked: the scene onto a surface of that size, which the
// device draws on in place of its own for one pass, then read into the caller's device context.
#include <cstring>

#include "formlib/formlib.h"
#include "runtime/message.h"
#include "view/d3d_init.h"
#include "view/frame_state.h"
#include "view/main_form.h"
#include "view/scene_frame.h"

namespace {

// Marks a frame in progress for as long as the picture draws, so no frame is asked for from inside it.
struct PictureMark {
    explicit PictureMark(bool &flag) : flag_(flag) { flag_ = true; }
    ~PictureMark() { flag_ = false; }
    bool &flag_;
};

// The device's render target and viewport for the picture, put back on every way out.
class TargetSwap {
public:
    TargetSwap(IDirect3DDevice7 *device, IDirectDrawSurface7 *back) : device_(device), back_(back) {
        device_->GetViewport(&viewport_);
    }
    HRESULT To(IDirectDrawSurface7 *target, DWORD width, DWORD height) {
        const HRESULT hr = device_->SetRenderTarget(target, 0);
        if (FAILED(hr)) return hr;
        swapped_ = true;
        D3DVIEWPORT7 viewport{};
        viewport.dwWidth = width;
        viewport.dwHeight = height;
        viewport.dvMaxZ = 1.0f;
        return device_->SetViewport(&viewport);
    }
    ~TargetSwap() {
        if (swapped_) device_->SetRenderTarget(back_, 0);
        device_->SetViewport(&viewport_);
    }

private:
    IDirect3DDevice7 *device_;
    IDirectDrawSurface7 *back_;
    D3DVIEWPORT7 viewport_{};
    bool swapped_ = false;
};

}  // namespace

HRESULT TMainForm::DrawPicture(int width, int height, int scale, HDC dc, std::vector<RECT> *labels) {
    if (!device_.DeviceReady() || Render.StopRendering != 0) return E_FAIL;
    if (Render.FrameInProgress || CubrixMessageShowing() || formlib::ErrorReportShowing()) return E_FAIL;
    // The device is still a dropped painter's until it is made again for the one now active.
    if (device_.AttachedPainter() != ActivePainter()) return E_FAIL;
    IDirectDrawSurface7 *back = device_.BackSurface();
    if (back && back->IsLost() == DDERR_SURFACELOST) back->Restore();
    PictureMark mark(Render.FrameInProgress);

    // One surface of the whole size, so the bars, the axis cross and the overlays lie in one picture with no
    // seams; the largest size the dialog takes is well within what a Direct3D 7 device's surfaces reach here.
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    IDirectDrawSurface7 *target = nullptr;
    HRESULT hr = device_.DirectDrawObject()->CreateSurface(&desc, &target, nullptr);
    if (FAILED(hr)) return hr;
    // The opaque order's device tests depth: its picture needs a depth buffer of its own size.
    if (device_.HasDepth())
        hr = AttachDepthBuffer(device_.DirectDrawObject(), device_.Direct3DObject(), target, desc.dwWidth,
                               desc.dwHeight);
    if (SUCCEEDED(hr)) {
        TargetSwap swap(device_.Device(), back);
        hr = swap.To(target, desc.dwWidth, desc.dwHeight);
        if (SUCCEEDED(hr)) {
            SetUpFrameState(device_, camera_);
            // Drawn as the view's frame draws: in its order, blended as it blends.
            const TBarDrawing how = FrameDrawing();
            bool painterFailed = false;
            hr = DrawScene(RECT{0, 0, width, height}, device_.Device(), SceneBuilder, camera_.CoordSystem(), how,
                           &painterFailed, &device_.Lists());
            if (painterFailed) PainterFailed(ActivePainter());
        }
    }
    // After the scene, as the frame draws it, laid out for the view's size and drawn scale times as large.
    if (SUCCEEDED(hr) && Render.Axes.Shown() && SceneBuilder) {
        TAxesBoxLayout layout;
        Render.Axes.DrawPicture(target, *SceneBuilder, camera_.World(), camera_.Projection(), width, height, scale,
                                &layout);
        // A label's text is measured in the view's font: scaled as its place is.
        for (const TAxesBoxLabel &label : layout.labels)
            labels->push_back(RECT{label.rect.left * scale, label.rect.top * scale, label.rect.right * scale,
                                   label.rect.bottom * scale});
    }
    if (SUCCEEDED(hr)) {
        // The lock GetDC takes waits for the drawing queued on the surface.
        HDC source = nullptr;
        hr = target->GetDC(&source);
        if (SUCCEEDED(hr)) {
            if (!BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY)) hr = E_FAIL;
            target->ReleaseDC(source);
        }
    }
    target->Release();
    // The efficient mode's next frame is drawn whatever the picture did to the device's state.
    Render.Idle.WantNext();
    return hr;
}
