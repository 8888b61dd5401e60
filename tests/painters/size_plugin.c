/* Test plug-in in C over the public header alone, built for this build's processor and for the other one:
   one painter, every bar blue, whose name says which size of process it was built for. */
#include "bar_painter.h"
#include "c_plugin_registration.h"

#if defined(_WIN64)
#define SIZE_PAINTER_NAME "Size painter 64-bit"
#else
#define SIZE_PAINTER_NAME "Size painter 32-bit"
#endif

static HRESULT CUBRIX_CALL QueryInterface(IBarPainter *self, REFIID riid, void **ppv) {
    (void)self;
    (void)riid;
    if (ppv) *ppv = NULL;
    return E_NOINTERFACE;
}
static ULONG CUBRIX_CALL AddRef(IBarPainter *self) { (void)self; return 1; }
static ULONG CUBRIX_CALL Release(IBarPainter *self) { (void)self; return 1; }
static const char *CUBRIX_CALL GetName(IBarPainter *self) { (void)self; return SIZE_PAINTER_NAME; }
static void CUBRIX_CALL AttachDevice(IBarPainter *self, IDirect3DDevice7 *device) { (void)self; (void)device; }
static void CUBRIX_CALL DetachDevice(IBarPainter *self, IDirect3DDevice7 *device) { (void)self; (void)device; }
static int CUBRIX_CALL Paint(IBarPainter *self, int value, int selected, D3DMATERIAL7 *m, IDirectDrawSurface7 **texture,
                             IDirect3DDevice7 *device) {
    static const D3DCOLORVALUE blue = {{0.0f}, {0.0f}, {1.0f}, {1.0f}};
    static const D3DCOLORVALUE black = {{0.0f}, {0.0f}, {0.0f}, {1.0f}};
    (void)self;
    (void)value;
    (void)selected;
    (void)device;
    m->diffuse = m->ambient = blue;
    m->specular = m->emissive = black;
    m->power = 20.0f;
    *texture = NULL;
    return 0;
}

static const IBarPainterVtbl Table = {QueryInterface, AddRef, Release, GetName, AttachDevice, Paint, DetachDevice};
static IBarPainter Painter = {&Table};

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) RegisterWithCubrix(&Painter);
    return TRUE;
}
