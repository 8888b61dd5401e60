// The install step end to end: cubrix_host --register writes the folder and the user's settings (the
// efficient mode, far to near, the colour scale where no painter is chosen yet) into the prefix's registry,
// --register --continuous the library's own; a view opened afterwards draws as they say. --help says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "cubrix.h"

namespace {

using namespace harness;

class RegisterE2E : public ::testing::Test {
protected:
    RegisterE2E() : folder_(RunnableFolder()) { CreateDirectoryA(ScratchFolder().c_str(), nullptr); }
    static std::string ScratchFolder() { return TestProgramFolder() + "register_e2e\\"; }
    static long long Number(const ScopedRegistryValue &value) {
        DWORD number = 0;
        return value.Dword(&number) ? static_cast<long long>(number) : -1;
    }
    // Runs the host with args; its standard output with "\n" for the text mode's line ends, "" with a failure
    // when it did not end with 0.
    std::string Run(const std::vector<std::string> &args) {
        HostProcess host;
        if (!host.Start(args)) {
            ADD_FAILURE() << HostPath();
            return "";
        }
        DWORD code = 99;
        EXPECT_TRUE(host.WaitForExit(kDefaultTimeoutMs, &code));
        EXPECT_EQ(code, 0u) << host.Errors();
        if (code != 0) return "";
        std::string out = host.Output();
        out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
        return out;
    }
    // The middle of the view of the two-bar fixture (the near bar of value 0 first, or the far one of 1000).
    Colour Middle(bool farFirst) {
        HostProcess host;
        return MiddleThenClose(host, StartWithView(host, {WriteScene(ScratchFolder(), TwoBarScene(farFirst))}));
    }

    // Each put back as it was afterwards.
    ScopedWorkingDirectory folder_;
    ScopedRegistryValue painter_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_ACTIVE_PAINTER_VALUE};
    ScopedRegistryValue order_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_DRAWING_ORDER_VALUE};
    ScopedRegistryValue efficient_{HKEY_CURRENT_USER, CUBRIX_PRODUCT_KEY, CUBRIX_EFFICIENT_DRAWING_VALUE};
    MsgBoxWatcher boxes_;
};

TEST_F(RegisterE2E, TheUsersSettingsOrTheLibrarysOwnAndThePainterOnlyWhereNoneIsChosen) {
    const DWORD number = 7;
    const struct {
        const char *before;  // the painter value before the registration
        DWORD type;
        const char *text;
        bool chosen;
    } painters[] = {
        {"no painter value", REG_NONE, nullptr, false},
        {"an empty name", REG_SZ, "", false},
        {"a number", REG_DWORD, nullptr, false},
        {"the checker painter chosen", REG_SZ, "Checker", true},
    };
    for (const auto &p : painters)
        for (const bool continuous : {false, true}) {
            SCOPED_TRACE(std::string(p.before) + (continuous ? ", --register --continuous" : ", --register"));
            if (p.type == REG_NONE) ASSERT_TRUE(painter_.Remove());
            else if (p.type == REG_DWORD) ASSERT_TRUE(painter_.SetDword(number));
            else ASSERT_TRUE(painter_.SetString(p.text));
            // Whatever was there before is written over.
            ASSERT_TRUE(order_.SetDword(CUBRIX_ORDER_OPAQUE));
            ASSERT_TRUE(efficient_.Remove());
            ASSERT_TRUE(folder_.SetString("C:\\elsewhere\\"));

            const std::string out = continuous ? Run({"--register", "--continuous"}) : Run({"--register"});
            EXPECT_EQ(folder_.String(), RunnableFolder());
            EXPECT_NE(out.find(std::string(CUBRIX_WORKING_DIRECTORY_VALUE " = ") + RunnableFolder() + "\n"),
                      std::string::npos)
                << out;
            const long long efficient = continuous ? 0 : 1;
            const long long order = continuous ? CUBRIX_ORDER_AS_LISTED : CUBRIX_ORDER_FAR_TO_NEAR;
            EXPECT_EQ(Number(efficient_), efficient);
            EXPECT_EQ(Number(order_), order);
            EXPECT_NE(out.find(CUBRIX_EFFICIENT_DRAWING_VALUE " = " + std::to_string(efficient) + "\n"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find(CUBRIX_DRAWING_ORDER_VALUE " = " + std::to_string(order) + "\n"), std::string::npos)
                << out;

            const bool writes = !continuous && !p.chosen;
            EXPECT_EQ(out.find(CUBRIX_ACTIVE_PAINTER_VALUE " = " CUBRIX_COLOUR_SCALE_NAME "\n") != std::string::npos,
                      writes)
                << out;
            if (writes) {
                EXPECT_EQ(painter_.String(), CUBRIX_COLOUR_SCALE_NAME);
            } else if (p.type == REG_DWORD) {
                DWORD kept = 0;
                EXPECT_TRUE(painter_.Dword(&kept) && kept == number) << "left as it was";
            } else {
                EXPECT_EQ(painter_.Type(), p.type) << "left as it was";
                if (p.text) {
                    EXPECT_EQ(painter_.String(), p.text);
                }
            }
        }
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(RegisterE2E, AViewAfterTheRegistrationDrawsFarToNearWithTheColourScaleAndAfterContinuousAsListed) {
    ASSERT_TRUE(painter_.Remove());
    ASSERT_FALSE(Run({"--register"}).empty());
    const Colour nearFirst = Middle(false), farFirst = Middle(true);
    // Far to near: the far bar first in either listing, so the same middle.
    EXPECT_TRUE(ColourNear(nearFirst, farFirst, 3)) << Text(nearFirst) << " " << Text(farFirst);
    // Not the built-in painter's colours (the far bar red over the near one's green).
    const Colour greenish = {205, 255, 31}, reddish = {255, 205, 31};
    EXPECT_FALSE(ColourNear(nearFirst, reddish, 16) || ColourNear(nearFirst, greenish, 16)) << Text(nearFirst);

    // The library's own order again; the painter the user had stays.
    ASSERT_FALSE(Run({"--register", "--continuous"}).empty());
    EXPECT_EQ(painter_.String(), CUBRIX_COLOUR_SCALE_NAME);
    const Colour listedNearFirst = Middle(false), listedFarFirst = Middle(true);
    EXPECT_TRUE(ColourNear(listedFarFirst, farFirst, 3)) << Text(listedFarFirst) << " " << Text(farFirst);
    EXPECT_FALSE(ColourNear(listedNearFirst, listedFarFirst, 16))
        << "the rows' order shows: " << Text(listedNearFirst) << " " << Text(listedFarFirst);
    EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(RegisterE2E, HelpSaysWhatTheRegistrationWrites) {
    const std::string out = Run({"--help"});
    for (const char *text : {"--register", "--register --continuous", CUBRIX_DRAWING_ORDER_VALUE " = 1",
                             CUBRIX_DRAWING_ORDER_VALUE " = 0", CUBRIX_EFFICIENT_DRAWING_VALUE " = 1",
                             CUBRIX_EFFICIENT_DRAWING_VALUE " = 0", "\"" CUBRIX_COLOUR_SCALE_NAME "\"",
                             "no painter is chosen yet"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
}

}  // namespace
