// Lost surfaces under a running view: while the screen's surface refuses copies, as after a change of display
// mode, frames fail without a word and the view goes on answering; the next size message makes the surfaces
// and the device anew, lets go of the lost surface, and the picture comes back. In both drawing modes.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tests/harness/live_view.h"
#include "tests/harness/msgbox_watcher.h"
#include "view/drawing_mode.h"
#include "tests/harness/lost_surface.h"
#include "tests/harness/window_helpers.h"

namespace {

using namespace harness;

// The caption of window as another thread gets it through a sent message; "" when the window's thread does
// not answer within timeoutMs.
std::string CaptionFromAnotherThread(HWND window, DWORD timeoutMs) {
    std::atomic<bool> done{false};
    std::string caption;
    std::thread asker([&] {
        char text[128] = {};
        DWORD_PTR length = 0;
        if (SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                                timeoutMs, &length))
            caption = text;
        done = true;
    });
    PumpUntil([&] { return done.load(); }, timeoutMs + 2000);
    asker.join();
    return caption;
}

class LostSurfaces : public LiveView {
protected:
    void SetUp() override {
        LiveView::SetUp();
        if (HasFatalFailure()) return;
        stored_.Remove();  // the default painter: value 0 red, 1000 green
    }
    void TearDown() override {
        LiveView::TearDown();
        // Freed only after the form, which may still hold it when a check failed before the size message.
        lost_.reset();
    }

    ScopedActivePainter stored_;
    std::unique_ptr<LostSurface> lost_;
};

TEST_F(LostSurfaces, FramesFailQuietlyUntilTheNextSizeMessageRemakesTheSurfaces) {
    const struct Case {
        const char *name;
        int32_t efficient;
    } cases[] = {{"default drawing", 0}, {"efficient drawing", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MsgBoxWatcher boxes;
        MakeForm();
        form_->SetDrawingMode(c.efficient != 0);
        // A red bar left of the centre, a green one right of it.
        Import(form_, {{-3.5, -1, -1, -1.5, 1, 1, 0}, {1.5, -1, -1, 3.5, 1, 1, 1000}});
        ShowForm();
        ASSERT_TRUE(WaitForPicture([](const ClientPicture &p) {
            return MostlyDominant(p, LeftProbe(p), 'r') && MostlyDominant(p, RightProbe(p), 'g');
        })) << "the first picture";

        // The surface is swapped between two frames: both run on this thread.
        IDirectDrawSurface7 *real = form_->DeviceSession().PrimarySurface();
        real->AddRef();
        const ULONG realHeld = real->Release();
        lost_.reset(new LostSurface(real));
        form_->ReplacePrimarySurface(lost_.get());
        lost_->Lost = true;
        const TRenderThread *thread = form_->CurrentRenderThread();

        // A new scene while lost: one red bar above the centre, which no frame can bring to the screen.
        Import(form_, {{-1, 1.5, -1, 1, 3.5, 1, 0}});
        const long bltsBefore = lost_->Blts;
        const DWORD lostAt = GetTickCount();
        EXPECT_TRUE(PumpUntil([&] { return lost_->Blts >= bltsBefore + 20; }, 20000))
            << "the render thread keeps asking for frames; copies tried: " << lost_->Blts - bltsBefore;
        std::printf("%s: %ld copies refused in %lu ms while lost\n", c.name, lost_->Blts - bltsBefore,
                    static_cast<unsigned long>(GetTickCount() - lostAt));
        // Two frames in a row: a failed frame does not count as drawn.
        EXPECT_EQ(form_->DrawFrame(), DDERR_SURFACELOST);
        EXPECT_EQ(form_->DrawFrame(), DDERR_SURFACELOST);
        EXPECT_EQ(form_->CurrentRenderThread(), thread);
        EXPECT_TRUE(form_->DeviceSession().DeviceReady()) << "a lost surface does not take the device down";
        EXPECT_EQ(CaptionFromAnotherThread(form_->Handle(), 5000), kMainFormCaption) << "the window answers";
        const ClientPicture whileLost = Grab(form_->Handle());
        ASSERT_FALSE(whileLost.Empty());
        EXPECT_TRUE(Dark(whileLost, TopProbe(whileLost))) << "no frame reached the screen";
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();

        // A real resize: its size message re-makes the surfaces and the device.
        GrowWindow(form_->Handle(), 60, 40);
        ASSERT_TRUE(PumpUntil([&] {
            return form_->DeviceSession().PrimarySurface() != lost_.get() && form_->DeviceSession().DeviceReady();
        }))
            << "no new surfaces after the size message";
        EXPECT_NE(form_->DeviceSession().PrimarySurface(), nullptr);
        EXPECT_EQ(lost_->Count(), 0u) << "the lost surface is let go by everyone who held it";
        EXPECT_EQ(lost_->RealCountAfterRelease, static_cast<long>(realHeld) - 1)
            << "the real surface behind it got its reference back once";
        EXPECT_EQ(lost_->ExtraReleases, 0);

        ClientPicture back;
        EXPECT_TRUE(WaitForPicture(
            [](const ClientPicture &p) {
                return MostlyDominant(p, TopProbe(p), 'r') && Dark(p, LeftProbe(p)) && Dark(p, RightProbe(p));
            },
            &back))
            << "the picture comes back with the scene handed over while lost; centre top "
            << back.At(back.Width() / 2, back.Height() / 4).r << "," << back.At(back.Width() / 2, back.Height() / 4).g
            << "," << back.At(back.Width() / 2, back.Height() / 4).b;
        EXPECT_EQ(form_->DrawFrame(), D3D_OK);
        EXPECT_EQ(lost_->CallsAfterRelease, 0) << "nothing used the lost surface after letting it go";
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();

        formlib::Free(form_);
        form_ = nullptr;
        Pump();
        lost_.reset();
    }
}

}  // namespace
