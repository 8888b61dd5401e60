/* Test plug-in in C, over the public header alone: one painter that answers IID_IPureBarPainter and counts
   its references, so a test can see that what it hands out comes back. */
#include "bar_painter.h"
#include "c_plugin_registration.h"

/* Starts at one, the reference the painter holds from load. Painter and table are static, so
   reaching zero frees nothing. */
static LONG References = 1;

static HRESULT __stdcall QueryInterface(IBarPainter *self, REFIID riid, void **ppv) {
    if (!ppv) return E_POINTER;
    if (!IsEqualGUID(riid, &IID_IPureBarPainter)) return E_NOINTERFACE;
    /* Counted before the pointer goes out: the caller owes one Release for each successful query. */
    InterlockedIncrement(&References);
    *ppv = self;
    return S_OK;
}
/* Returns the new count, so the first AddRef on an untouched painter gives 2. */
static ULONG __stdcall AddRef(IBarPainter *self) { (void)self; return (ULONG)InterlockedIncrement(&References); }
static ULONG __stdcall Release(IBarPainter *self) { (void)self; return (ULONG)InterlockedDecrement(&References); }
static const char *__stdcall GetName(IBarPainter *self) { (void)self; return "Pure C painter"; }
static void __stdcall AttachDevice(IBarPainter *self, IDirect3DDevice7 *device) { (void)self; (void)device; }
static void __stdcall DetachDevice(IBarPainter *self, IDirect3DDevice7 *device) { (void)self; (void)device; }
/* The output depends on value and selected alone, with no state kept and the device unused, which
   is what the IID_IPureBarPainter answer promises. */
static int __stdcall Paint(IBarPainter *self, int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                           IDirect3DDevice7 *device) {
    D3DCOLORVALUE c;
    (void)self;
    (void)device;
    /* Red repeats every 256 values: 255 gives 1.0, 256 gives 0 again. */
    c.r = (value % 256) / 255.0f;
    c.g = 0.5f;
    c.b = selected ? 1.0f : 0.0f;
    c.a = 1.0f;
    m->diffuse = m->ambient = m->specular = c;
    m->emissive.r = m->emissive.g = m->emissive.b = m->emissive.a = 0.0f;
    m->power = 20.0f;
    *texture = NULL;
    return 0;
}

/* Filled by position, so the order must match the table's declaration: Paint stands between
   AttachDevice and DetachDevice. */
static const IBarPainterVtbl Table = {QueryInterface, AddRef, Release, GetName, AttachDevice, Paint, DetachDevice};
static IBarPainter Painter = {&Table};

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    /* DllMain also runs for thread starts and ends; without this check each would register the
       painter again. */
    if (reason == DLL_PROCESS_ATTACH) RegisterWithCubrix(&Painter);
    return TRUE;
}
