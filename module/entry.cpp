// The library's entry notification and its one export, zorShowBarForm.
#include <windows.h>

#include <atomic>
#include <string>

#include "formlib/formlib.h"
#include "formlib/fp_settings.h"
#include "cubrix.h"
#include "painters/painter_registry.h"
#include "runtime/message.h"
#include "module/system_start.h"
#include "view/axes_box.h"
#include "view/drawing_mode.h"
#include "view/framing.h"
#include "view/proportions.h"
#include "view/main_form.h"

// The one main form, from the end of the attach on; the library never destroys it.
TMainForm *MainForm = nullptr;
// Exported as data (cubrix.def): the form's painter dialog and information window, set by the attach.
TPainterSelectForm *PainterSelectForm = nullptr;
TBarDisplayer *BarDisplayer = nullptr;

namespace {

// The thread that made MainForm (the one that loaded the library): its windows, their message loop and
// every frame belong to it.
std::atomic<DWORD> MainFormThread{0};
// Held for the length of a showing, so a call that comes while one is in progress finds it taken.
std::atomic<bool> Showing{false};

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
    StartSystem();
    formlib::Guarded([] {
        MainForm = new TMainForm(nullptr);
        PainterSelectForm = MainForm->PainterSelectForm;
        BarDisplayer = MainForm->BarDisplayer;
        MainFormThread = GetCurrentThreadId();
    });
}

std::string NotEnoughMemoryText(uint32_t rows) {
    return "Not enough memory for " + std::to_string(rows) + " bars; the previous bars are kept";
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    // The loading thread is the host's: its settings are its own again when the notification returns.
    formlib::LibraryFpScope fp;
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

// Exported undecorated through cubrix.def. 0 when the main form does not exist, the call is refused or it
// failed inside.
extern "C" int32_t __stdcall zorShowBarForm(BarMatrix *matrix) {
    formlib::LibraryFpScope fp;
    // Refused before anything changes: another thread cannot run the form's message loop, and a call during
    // a showing (from a painter's Paint, a handler of the host, another thread) would replace the bars the
    // open view is drawing. So would a call from inside a frame between showings (a painter's Paint while
    // the host pumps), whose render thread waits for that frame and would never ask for the next.
    if (GetCurrentThreadId() != MainFormThread || !MainForm || formlib::InSynchronizedCall()) return 0;
    bool idle = false;
    if (!Showing.compare_exchange_strong(idle, true)) return 0;
    int32_t result = 0;
    formlib::Guarded([&] {
        // A refused matrix keeps the previous bars; the form shows all the same. One its bars would not fit in
        // memory is said, as the view alone would not tell it from the previous call's.
        if (MainForm->SceneBuilder &&
            MainForm->SceneBuilder->Import(matrix) == TExtendedCubrix::ImportOutcome::OutOfMemory)
            ShowCubrixMessage(NotEnoughMemoryText(matrix->rows).c_str());
        // Read at every call, so a host can choose the drawing mode for its own calls.
        MainForm->SetDrawingMode(ReadDrawingMode());
        MainForm->SetDrawingOrder(ReadDrawingOrder());
        MainForm->ReadValueSettings();
        MainForm->SetProportions(ReadTrueAspect(), ReadExaggeration());
        MainForm->SetAxesBox(ReadAxesBox());
        if (ReadFitToBars()) MainForm->FitToBars();
        result = MainForm->ShowModal();
    });
    Showing = false;
    return result;
}
