// The device session and the painter set on their own, without a form: the session's states and outcomes on a
// real device in a plain window, the painter set's drops and their messages.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "painters/painter_registry.h"
#include "runtime/graphics_binding.h"
#include "tests/harness/stub_painter.h"
#include "tests/harness/test_window.h"
#include "tests/harness/view_support.h"
#include "view/device_session.h"
#include "view/painter_set.h"

using namespace harness;

namespace {

// Records the devices it is attached to and detached from; throws in the call it is told to.
class RecordingPainter : public StubPainter {
public:
    explicit RecordingPainter(const char *name) : StubPainter(name) {}
    void __stdcall AttachDevice(IDirect3DDevice7 *device) override {
        // The device is recorded before the throw, so a call that faults still counts in the list;
        // DetachDevice keeps the same order.
        attached.push_back(device);
        if (throwInAttach) throw std::runtime_error("attach");
    }
    void __stdcall DetachDevice(IDirect3DDevice7 *device) override {
        detached.push_back(device);
        if (throwInDetach) throw std::runtime_error("detach");
    }
    bool throwInAttach = false, throwInDetach = false;
    // These pointers are only compared, never dereferenced, since a recorded device may be gone by
    // the time a test looks at the list.
    std::vector<IDirect3DDevice7 *> attached, detached;
};

class DeviceSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartSystemWithoutPlugins(); }
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test calls Make without
        // DirectDraw bound.
        ASSERT_TRUE(DirectDrawBound());
        // The window is a member and exists before SetUp runs; its pending messages are served
        // before a test makes a device on it.
        TestWindow::Pump();
    }
    TestWindow window_{160, 120};
};

TEST_F(DeviceSessionTest, MakeTakeDownAndCloseGoThroughTheStates) {
    // Declared before the session, so it is destroyed after it and the session never outlives the
    // painter it was given.
    RecordingPainter painter("Recording");
    TDeviceSession session;
    EXPECT_EQ(session.State(), TDeviceState::None);
    EXPECT_TRUE(session.FirstSetupPending());

    ASSERT_EQ(session.Make(window_.handle(), &painter), TMakeOutcome::Ready);
    EXPECT_EQ(session.State(), TDeviceState::Ready);
    EXPECT_FALSE(session.FirstSetupPending());
    EXPECT_EQ(session.AttachedPainter(), &painter);
    ASSERT_NE(session.Device(), nullptr);
    EXPECT_EQ(painter.attached, std::vector<IDirect3DDevice7 *>{session.Device()});
    // Both pointers are taken while the device is up: TakeDown leaves Device() null, and the later
    // checks need the old values to compare with.
    IDirectDraw7 *const ddraw = session.DirectDrawObject();
    IDirect3DDevice7 *const first = session.Device();

    EXPECT_EQ(session.TakeDown(), nullptr);
    EXPECT_EQ(session.State(), TDeviceState::Objects);
    EXPECT_EQ(painter.detached, std::vector<IDirect3DDevice7 *>{first});
    EXPECT_EQ(session.Device(), nullptr);
    EXPECT_EQ(session.PrimarySurface(), nullptr);
    EXPECT_EQ(session.AttachedPainter(), nullptr);
    EXPECT_EQ(session.DirectDrawObject(), ddraw) << "kept for the restoration";

    // The second Make starts from Objects, not None: it builds a new device on the kept DirectDraw
    // object and attaches the painter again, which brings the attach count to 2.
    ASSERT_EQ(session.Make(window_.handle(), &painter), TMakeOutcome::Ready) << "the restoration";
    EXPECT_EQ(session.DirectDrawObject(), ddraw);
    EXPECT_EQ(painter.attached.size(), 2u);

    EXPECT_EQ(session.Close(), nullptr);
    EXPECT_EQ(session.State(), TDeviceState::None);
    EXPECT_EQ(session.DirectDrawObject(), nullptr);
    EXPECT_EQ(session.Direct3DObject(), nullptr);
    EXPECT_EQ(session.Device(), nullptr);
    // Two attachments, two detachments: TakeDown made the first and Close the second.
    EXPECT_EQ(painter.detached.size(), 2u);
}

// A painter that faults on its way in leaves the device made but not ready: the caller keeps it or takes it
// down; a fault on the way out is handed back to the caller.
TEST_F(DeviceSessionTest, PainterFaultsAreOutcomes) {
    struct Case {
        const char *name;
        bool keep;
    } cases[] = {{"kept as the painter left it", true}, {"taken down", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPainter painter("Faulting");
        painter.throwInAttach = true;
        TDeviceSession session;
        ASSERT_EQ(session.Make(window_.handle(), &painter), TMakeOutcome::PainterFaulted);
        // The state stays at Objects although Device() is not null, so the state alone does not
        // tell whether a device exists.
        EXPECT_EQ(session.State(), TDeviceState::Objects);
        EXPECT_FALSE(session.DeviceReady());
        EXPECT_NE(session.Device(), nullptr);
        EXPECT_EQ(session.AttachedPainter(), &painter);
        if (c.keep) {
            // Keep accepts the half-attached painter and makes the session ready without another
            // AttachDevice.
            session.Keep();
            EXPECT_TRUE(session.DeviceReady());
            // Set only now, so the fault falls in the DetachDevice that Close makes; Close returns
            // the painter that threw and still reaches None.
            painter.throwInDetach = true;
            EXPECT_EQ(session.Close(), &painter);
            EXPECT_EQ(session.State(), TDeviceState::None);
        } else {
            EXPECT_EQ(session.TakeDown(), nullptr);
            EXPECT_EQ(session.State(), TDeviceState::Objects);
            EXPECT_EQ(session.Device(), nullptr);
        }
        EXPECT_EQ(painter.detached.size(), 1u) << "a painter that faulted still gets its one DetachDevice";
    }
}

TEST_F(DeviceSessionTest, PainterSetDropsAndSaysWhatFollows) {
    // Static because the registry hands these same addresses back to sets; the flag below stops a
    // repeated run in one process from registering them twice.
    static RecordingPainter first("First of the set"), second("Second of the set");
    static bool registered = false;
    if (!registered) {
        RegisterPainter(&first);
        RegisterPainter(&second);
        registered = true;
    }
    TPainterSet set;
    set.Load();
    // The two painters above and the colour scale make three at least, which also keeps the
    // subtraction below from going negative. With four painters, for example, first is at index 1,
    // second at 2 and the colour scale at 3.
    ASSERT_GE(set.PainterCount(), 3u);
    // Registered last, before the built-in colour scale that the set puts after the registry's painters.
    const int32_t firstIndex = static_cast<int32_t>(set.PainterCount()) - 3;
    ASSERT_EQ(set.Painter(firstIndex), &first);
    EXPECT_EQ(set.Painter(static_cast<int32_t>(set.PainterCount())), nullptr);
    set.SetActive(firstIndex);
    ASSERT_EQ(set.Active(), &first);

    // The cases run in order on one set and build on each other: the second needs the first one's
    // drop, and the active painter stays first until the third replaces it with index 0. A null
    // message means that the drop must leave none.
    struct Case {
        const char *name;
        IBarPainter *painter;
        TDropOutcome outcome;
        int32_t activeAfter;
        const char *message;
    } cases[] = {
        {"another than the active one", &second, TDropOutcome::Dropped, firstIndex,
         "Painter \"Second of the set\" failed and is not used any more"},
        {"the same again", &second, TDropOutcome::AlreadyDropped, firstIndex, nullptr},
        {"the active one", &first, TDropOutcome::Replaced, 0,
         "Painter \"First of the set\" failed and was replaced by the default painter"},
        {"none", nullptr, TDropOutcome::AlreadyDropped, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.Drop(c.painter), c.outcome);
        // Dropping second leaves the active index at firstIndex, while dropping the active painter
        // moves it to 0.
        EXPECT_EQ(set.ActivePainterIndex(), c.activeAfter);
        if (c.painter) EXPECT_TRUE(set.Dropped(c.painter));
        std::string text;
        EXPECT_EQ(set.TakeMessage(text), c.message != nullptr);
        if (c.message) EXPECT_EQ(text, c.message);
        EXPECT_FALSE(set.TakeMessage(text)) << "one message per drop";
    }
    // Dropping null as the last case, with painter 0 active, must not count as dropping painter 0.
    EXPECT_FALSE(set.Dropped(set.Painter(0)));
}

}  // namespace
