// Render_thread: paces the view, asking the user-interface thread for one frame after another.
#pragma once
#include "formlib/formlib.h"

class TMainForm;

class TRenderThread : public formlib::TThread {
public:
    // Starts running at once; form is not owned.
    explicit TRenderThread(TMainForm *form);
    // Stops and waits while Execute is still this class's: a thread not yet scheduled when the base
    // destructor runs would otherwise start the base's pure Execute.
    ~TRenderThread() override;

    TMainForm *const Form;

protected:
    void Execute() override;

private:
    // Runs on the user-interface thread inside Synchronize.
    void DrawFrame();
};
