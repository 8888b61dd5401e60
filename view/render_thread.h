// The render thread: it paces the view, asking the user-interface thread for one frame after another.
#pragma once
#include <windows.h>

#include "formlib/formlib.h"

class TView;

class TRenderThread : public formlib::TThread {
public:
    // Starts running at once; form (the main form, through the view's operations) is not owned.
    explicit TRenderThread(TView *form);
    // Stops and waits while Execute is still this class's: a thread not yet scheduled when the base
    // destructor runs would otherwise start the base's pure Execute.
    ~TRenderThread() override;

    TView *const Form;

    // How long a frame may be put off for the messages waiting on the user-interface thread.
    static constexpr DWORD kInputFirstMs = 100;

protected:
    void Execute() override;

private:
    // Runs on the user-interface thread inside Synchronize; false when the frame was put off because
    // messages wait there.
    bool DrawFrame();
    // Used on the user-interface thread only: whether frames are being put off, and since when.
    bool puttingOff_ = false;
    DWORD putOffSince_ = 0;
};
