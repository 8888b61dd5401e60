// The library's entry notification and its one export, zorShowBarForm.
#include <windows.h>

#include "formlib/formlib.h"
#include "cubrix.h"
#include "runtime/folders.h"
#include "runtime/graphics_binding.h"
#include "painters/painter_registry.h"
#include "view/drawing_mode.h"
#include "view/main_form.h"

namespace {

// The render thread outlives every showing and runs code of this module: keep the module mapped until
// the process ends, whatever the host frees.
void PinModule() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCSTR>(&PinModule), &self);
}

// Each step runs guarded: a step that throws is reported and the next one still runs.
void ProcessAttach() {
    PinModule();
    formlib::Guarded(ReadFolders);
    formlib::Guarded(BindDirectDraw);
    formlib::Guarded(BindD3DX);
    formlib::Guarded([] { CreatePainterRegistry(PaintersFolder); });
    formlib::Guarded([] { MainForm = new TMainForm(nullptr); });
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        ProcessAttach();
        break;
    case DLL_PROCESS_DETACH:
        // The main form, its device and its render thread stay: no thread is waited for here.
        formlib::Guarded(DestroyPainterRegistry);
        break;
    default:
        break;
    }
    return TRUE;
}

// Exported undecorated through cubrix.def. 0 when the main form does not exist or the call failed inside.
extern "C" int32_t __stdcall zorShowBarForm(BarMatrix *matrix) {
    if (!MainForm) return 0;
    int32_t result = 0;
    formlib::Guarded([&] {
        // A refused matrix keeps the previous bars; the form shows all the same.
        if (MainForm->SceneBuilder) MainForm->SceneBuilder->ImportData(matrix);
        // Read at every call, so a host can choose the drawing mode for its own calls.
        ReadDrawingMode();
        result = MainForm->ShowModal();
    });
    return result;
}
