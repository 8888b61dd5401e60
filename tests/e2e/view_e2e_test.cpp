// The real host showing the view through cubrix.dll: what the window shows, what the calls return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/harness/host_driver.h"
#include "tests/harness/msgbox_watcher.h"
#include "tests/harness/registry_values.h"

namespace {

using namespace harness;

// One bar left of the centre (value 0, the default painter's red), one right of it (1000, green).
const char kLeftBar[] = "# left\n-3.5,-1,-1,-1.5,1,1,0\n";
// Mirror image of kLeftBar: the x range -3.5 to -1.5 becomes 1.5 to 3.5, so the left and right
// probes can tell which matrix is on show.
const char kRightBar[] = "# right\n1.5,-1,-1,3.5,1,1,1000\n";

// The axis cross: origin at 95 % across and 10 % down; its lines reach the right edge and 5 % down.
RECT CrossRegion(const ClientPicture &p) { return p.Fraction(0.90, 0.02, 1.0, 0.15); }


// Red or green the stronger channel by a clear margin, as the default painter's two ends.
int CountLeaning(const ClientPicture &p, const RECT &r, char ch) {
    return p.Count(r, [ch](const Colour &c) {
        // Any ch other than 'r' means green; blue is not looked at.
        const int mine = ch == 'r' ? c.r : c.g, other = ch == 'r' ? c.g : c.r;
        // For 'r', a pixel of red 40 and green 10 just counts (40 >= 10 + 30), while red 200 with
        // green 180 does not, as 200 is below 210.
        return mine >= 40 && mine >= other + 30;
    });
}
// One dominant pixel of each colour is enough, since lines cover little of the region; a bar of a
// single colour straying into it cannot satisfy all three.
bool CrossShows(const ClientPicture &p) {
    const RECT r = CrossRegion(p);
    return p.CountDominant(r, 'g') > 0 && p.CountDominant(r, 'b') > 0 && p.CountDominant(r, 'r') > 0;
}

class ViewE2E : public ::testing::Test {
protected:
    ViewE2E() : folder_(RunnableFolder()) {
        CreateDirectoryA(ScratchFolder().c_str(), nullptr);
        // The default painter's colours, whatever painter a test before this one (one that died, say) left active.
        painter_.Remove();
    }

    static std::string ScratchFolder() { return TestProgramFolder() + "view_e2e\\"; }
    // Returns the path so that the call can stand directly in the host's argument list.
    static std::string Scene(const std::string &name, const std::string &csv) {
        const std::string path = ScratchFolder() + name;
        EXPECT_TRUE(WriteTextFile(path, csv)) << path;
        return path;
    }

    // ASSERT macros need a void function, so failures are recorded with EXPECT here and a null
    // view is returned; the caller has to stop on null itself.
    HWND StartView(const std::vector<std::string> &args, const std::map<std::string, std::string> &env = {}) {
        EXPECT_TRUE(host_.Start(args, env)) << HostPath();
        HWND view = host_.WaitForView();
        EXPECT_NE(view, nullptr) << "no \"" << kViewCaption << "\" window; stderr: " << host_.Errors();
        if (view) BringToFront(view);
        return view;
    }

    // The next showing after a call returned: the same window, shown again.
    HWND NextView(size_t callsDone) {
        // The wait for the earlier call's result comes first: the window is the same one each
        // time, so looking for it at once could find the showing that is just being closed.
        EXPECT_TRUE(host_.WaitForModalResults(callsDone)) << host_.Output();
        return StartedView();
    }
    HWND StartedView() {
        HWND view = host_.WaitForView();
        EXPECT_NE(view, nullptr);
        if (view) BringToFront(view);
        return view;
    }

    // Closes the view as its close box does and checks every call's modal result.
    void CloseAll(HWND view, const std::vector<int> &expected) {
        // The length of expected is the number of calls the host makes. The first pass closes the
        // view passed in; pass i waits until i results are there and then closes the next showing.
        for (size_t i = 0; i < expected.size(); ++i) {
            if (i > 0) view = NextView(i);
            // In later passes StartedView has already recorded the missing view as a failure.
            if (!view) return;
            PostClose(view);
        }
        // Starts at a value other than the expected 0, so an exit code that was never filled in
        // cannot pass.
        DWORD code = 99;
        ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << host_.Output();
        EXPECT_EQ(code, 0u) << host_.Errors();
        // Comparing the whole list checks the number of calls as well as each result.
        EXPECT_EQ(host_.ModalResults(), expected) << host_.Output();
    }

    ScopedWorkingDirectory folder_;
    ScopedActivePainter painter_;
    MsgBoxWatcher boxes_;
    HostProcess host_;
};

// Without arguments the host shows its sample. The bars and the cross have to appear in one
// picture, and the dark checks then read that same picture.
TEST_F(ViewE2E, SampleShowsBarsAtTheCentreAndTheAxisCrossAndCloseBoxReturns2) {
    HWND view = StartView({});
    ASSERT_NE(view, nullptr);
    const ClientPicture p =
        ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, CentreProbe(p)) && CrossShows(p); },
                      "bars at the centre and the three-coloured cross at the upper right");
    // The cross sits alone in its corner: black around it (left of the origin, below it).
    EXPECT_TRUE(Dark(p, p.Fraction(0.80, 0.02, 0.88, 0.14)));
    // Starts at 16 % down, just under the lower edge of CrossRegion at 15 %.
    EXPECT_TRUE(Dark(p, p.Fraction(0.90, 0.16, 1.0, 0.22)));
    CloseAll(view, {2});
    // The message is evaluated only when the check fails, which means the list has a first entry.
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
}

TEST_F(ViewE2E, BarsShowWhereTheyProjectInThePaintersColours) {
    HWND view = StartView({Scene("left.csv", kLeftBar)});
    ASSERT_NE(view, nullptr);
    const ClientPicture p = ExpectPicture(
        view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && CrossShows(p); }, "the left bar");
    EXPECT_TRUE(Dark(p, RightProbe(p)));
    EXPECT_TRUE(Dark(p, CentreProbe(p)));
    // More than 80 % of the probe in whole numbers: an area of 500 needs at least 401 red pixels,
    // as 4010 > 4000.
    EXPECT_GT(CountLeaning(p, LeftProbe(p), 'r') * 10, Area(LeftProbe(p)) * 8) << "value 0 is red";
    CloseAll(view, {2});
}

// The two bars lie on opposite sides, and each wait also asks for the other side to be dark, so a
// picture left from the first call cannot pass as the second.
TEST_F(ViewE2E, SecondCallShowsTheSecondCallsBars) {
    HWND view = StartView({Scene("left.csv", kLeftBar), Scene("right.csv", kRightBar)});
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && Dark(p, RightProbe(p)); },
                  "first call: the left bar only");
    PostClose(view);
    view = NextView(1);
    ASSERT_NE(view, nullptr);
    const ClientPicture p = ExpectPicture(
        view, [](const ClientPicture &p) { return MostlyLit(p, RightProbe(p)) && Dark(p, LeftProbe(p)); },
        "second call: the right bar only");
    EXPECT_GT(CountLeaning(p, RightProbe(p), 'g') * 10, Area(RightProbe(p)) * 8) << "value 1000 is green";
    PostClose(view);
    // The results are read only after the host has ended, so that both calls are in the list.
    ASSERT_TRUE(host_.WaitForExit());
    EXPECT_EQ(host_.ModalResults(), (std::vector<int>{2, 2}));
}

// The first call's left bar serves as the marker: it can only show in the second call if the view
// kept it.
TEST_F(ViewE2E, SixColumnMatrixKeepsThePreviousBars) {
    HWND view = StartView({Scene("left.csv", kLeftBar), "--cols6"});
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)); }, "first call: the left bar");
    PostClose(view);
    view = NextView(1);
    ASSERT_NE(view, nullptr);
    // The refused matrix is the sample's bars: had it been taken, the centre would be lit.
    const ClientPicture p = ExpectPicture(
        view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && CrossShows(p); },
        "six columns: still the left bar");
    EXPECT_TRUE(Dark(p, CentreProbe(p)));
    EXPECT_TRUE(Dark(p, RightProbe(p)));
    PostClose(view);
    ASSERT_TRUE(host_.WaitForExit());
    EXPECT_EQ(host_.ModalResults(), (std::vector<int>{2, 2}));
}

// The sample is shown first, so the empty matrix has to clear bars that were there rather than
// start from an empty view.
TEST_F(ViewE2E, ZeroRowsShowOnlyTheAxisCross) {
    HWND view = StartView({"--sample", "--empty"});
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, CentreProbe(p)); }, "first call: the sample");
    PostClose(view);
    view = NextView(1);
    ASSERT_NE(view, nullptr);
    const ClientPicture p = ExpectPicture(
        view,
        [](const ClientPicture &p) {
            // The cross region is part of the whole client, so equal counts mean that no pixel
            // outside it is lit. CrossShows is needed as well, because an entirely black picture
            // would give 0 == 0.
            return CrossShows(p) && p.CountNonBlack(p.Fraction(0, 0, 1, 1)) == p.CountNonBlack(CrossRegion(p));
        },
        "black everywhere but the cross");
    EXPECT_GT(p.CountNonBlack(CrossRegion(p)), 10);
    PostClose(view);
    ASSERT_TRUE(host_.WaitForExit());
    EXPECT_EQ(host_.ModalResults(), (std::vector<int>{2, 2}));
}

TEST_F(ViewE2E, MinimiseAndRestoreBringThePictureBack) {
    HWND view = StartView({Scene("left.csv", kLeftBar)});
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && CrossShows(p); }, "before");
    ShowWindow(view, SW_MINIMIZE);
    // The window belongs to another process, so each state is waited for before the next step;
    // otherwise the restore could be checked before the minimise had happened.
    EXPECT_TRUE(WaitUntil([view] { return IsIconic(view) != FALSE; }));
    ShowWindow(view, SW_RESTORE);
    EXPECT_TRUE(WaitUntil([view] { return IsIconic(view) == FALSE; }));
    BringToFront(view);
    // The same condition as before minimising, so the bar and the cross both have to come back.
    const ClientPicture p = ExpectPicture(
        view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && CrossShows(p); }, "after restore");
    EXPECT_TRUE(Dark(p, RightProbe(p)));
    CloseAll(view, {2});
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts()[0];
}

TEST_F(ViewE2E, ScreenshotOptionSavesTheDrawnPictureAndCloses) {
    const std::string bmp = ScratchFolder() + "shot.bmp";
    // Removes the picture of an earlier run, which could otherwise pass for this one.
    DeleteFileA(bmp.c_str());
    // Started directly instead of through StartView: the host closes the view itself, so the test
    // neither brings it to the front nor posts a close.
    ASSERT_TRUE(host_.Start({"--screenshot", bmp}));
    HWND view = host_.WaitForView();
    ASSERT_NE(view, nullptr);
    RECT client = {};
    // Has to be read while the window still exists; the size is compared with the saved picture
    // after the host has ended.
    GetClientRect(view, &client);
    DWORD code = 99;
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << "the screenshot closes the view";
    EXPECT_EQ(code, 0u) << host_.Errors();
    EXPECT_EQ(host_.ModalResults(), std::vector<int>{2});

    const ClientPicture p = ClientPicture::Load(bmp);
    ASSERT_FALSE(p.Empty()) << host_.Errors();
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    EXPECT_EQ(p.Width(), client.right);
    EXPECT_EQ(p.Height(), client.bottom);
    EXPECT_TRUE(MostlyLit(p, CentreProbe(p))) << "the sample's large bar at the centre";
    EXPECT_TRUE(CrossShows(p));
    EXPECT_TRUE(Dark(p, p.Fraction(0.0, 0.9, 0.05, 1.0))) << "black background";
}

TEST_F(ViewE2E, BadCsvLinesAreReportedByLineAndTheGoodOnesShown) {
    HWND view = StartView({Scene("bad.csv", std::string("# bars\n1,2,3\n") + "-3.5,-1,-1,-1.5,1,1,0\nx,1,1,1,1,1,1\n")});
    ASSERT_NE(view, nullptr);
    ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)) && Dark(p, RightProbe(p)); },
                  "the good line's bar");
    CloseAll(view, {2});
    const std::string errors = host_.Errors();
    EXPECT_NE(errors.find("bad.csv:2:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("bad.csv:4:"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("bad.csv:3:"), std::string::npos) << errors;
    // A short reading says nothing of how far it is.
    EXPECT_EQ(errors.find("lines read in"), std::string::npos) << errors;
}

TEST_F(ViewE2E, UnreadableCsvShowsNothingAndFails) {
    ASSERT_TRUE(host_.Start({ScratchFolder() + "no-such-file.csv"}));
    // Starts at 0, the value that must not come back, so a code that was never filled in fails the
    // check.
    DWORD code = 0;
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code));
    EXPECT_NE(code, 0u);
    EXPECT_NE(host_.Errors().find("no-such-file.csv"), std::string::npos) << host_.Errors();
    EXPECT_TRUE(host_.ModalResults().empty());
    EXPECT_EQ(FindTopWindow(kViewCaption, host_.Pid()), nullptr);
}

// One wrong command line; name becomes the test's suffix and so may hold only letters, digits and
// underscores.
struct BadOptionCase {
    const char *name;
    std::vector<std::string> args;
    const char *says;  // what the error line has to name
};

// Adds the parameter through WithParamInterface, because ViewE2E already derives from
// testing::Test and TestWithParam would bring in a second Test base.
class ViewE2EBadOptions : public ViewE2E, public ::testing::WithParamInterface<BadOptionCase> {};

// A wrong option value ends the host before anything shows, with a line that says what is wrong.
TEST_P(ViewE2EBadOptions, SayWhatIsWrongAndShowNothing) {
    const BadOptionCase &c = GetParam();
    ASSERT_TRUE(host_.Start(c.args));
    DWORD code = 0;
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code));
    EXPECT_EQ(code, 1u);
    const std::string errors = host_.Errors();
    EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    // An unknown option also ends in an error; this makes sure that the option was recognised and
    // its value refused.
    EXPECT_EQ(errors.find("unknown option"), std::string::npos) << errors;
    EXPECT_TRUE(host_.ModalResults().empty());
    EXPECT_EQ(FindTopWindow(kViewCaption, host_.Pid()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ViewE2EBadOptions,
    ::testing::Values(
        BadOptionCase{"RepeatWithoutCount", {"--empty", "--repeat"}, "--repeat needs a count"},
        BadOptionCase{"RepeatNotANumber", {"--repeat", "two", "--empty"}, "\"two\" is not a whole number"},
        BadOptionCase{"RepeatTrailingText", {"--repeat", "3x", "--empty"}, "\"3x\" is not a whole number"},
        BadOptionCase{"RepeatNegative", {"--repeat", "-3", "--empty"}, "at least 1, not -3"},
        BadOptionCase{"RepeatZero", {"--repeat", "0", "--empty"}, "at least 1, not 0"},
        BadOptionCase{"RepeatTooLarge", {"--repeat", "99999999999", "--empty"}, "too large"},
        BadOptionCase{"GridWithoutCount", {"--empty", "--grid"}, "--grid needs a count"},
        BadOptionCase{"GridTrailingText", {"--grid", "10abc", "--empty"}, "\"10abc\" is not a whole number"},
        BadOptionCase{"GridNegative", {"--grid", "-1", "--empty"}, "--grid needs a count of at least 1, not -1"},
        BadOptionCase{"GridZero", {"--grid", "0", "--empty"}, "--grid needs a count of at least 1, not 0"},
        BadOptionCase{"GridTooLarge", {"--grid", "99999999999", "--empty"}, "--grid count 99999999999 is too large"},
        // Some 800 GB: refused before anything is allocated (64-bit Wine once reserved it, and the kernel's
        // out-of-memory killer ended the host 20 s later with exit code 0).
        BadOptionCase{"GridBeyondMemory", {"--empty", "--grid", "2147483647"},
                      "a grid of 2147483647 bars is too large for memory"},
        BadOptionCase{"NullColumnWithoutColumn", {"--empty", "--null-column"}, "--null-column needs a column"},
        BadOptionCase{"NullColumnTrailingText", {"--null-column", "1x", "--empty"}, "--null-column needs a column"},
        BadOptionCase{"ScreenshotWithoutFile", {"--empty", "--screenshot"}, "--screenshot needs a file"},
        BadOptionCase{"ValueScaleWithoutNumber", {"--empty", "--value-scale"}, "--value-scale needs a value"},
        BadOptionCase{"ValueScaleZero", {"--value-scale", "0", "--empty"},
                      "--value-scale takes a non-zero number, not '0'"},
        BadOptionCase{"ValueOffsetNotANumber", {"--value-offset", "-4x", "--empty"},
                      "--value-offset takes a number, not '-4x'"},
        BadOptionCase{"ColourMapUnknown", {"--colour-map", "rainbow", "--empty"},
                      "--colour-map takes sequential or diverging, not 'rainbow'"}),
    [](const ::testing::TestParamInfo<BadOptionCase> &info) { return std::string(info.param.name); });

#if !defined(_WIN64)
// More than a 32-bit address space holds (some 77 GB); a machine with that much memory gives it to a 64-bit host.
INSTANTIATE_TEST_SUITE_P(
    Options32, ViewE2EBadOptions,
    ::testing::Values(BadOptionCase{"GridBeyondAddressSpace", {"--empty", "--grid", "200000000"},
                                    "too large for memory"}),
    [](const ::testing::TestParamInfo<BadOptionCase> &info) { return std::string(info.param.name); });
#endif

struct NotRegularCase {
    const char *name;
    const char *is;  // what the message says the path names
};

class ViewE2ENotRegular : public ViewE2E, public ::testing::WithParamInterface<NotRegularCase> {
protected:
    // The path of the case's kind, made in the scratch folder where it has to be.
    std::string MakePath(const std::string &kind) {
        if (kind == "Fifo") {
            const std::string path = ScratchFolder() + "fifo.csv";
            EXPECT_TRUE(MakeFifo(path)) << path;
            return path;
        }
        if (kind == "Directory") {
            const std::string path = ScratchFolder() + "folder.csv";
            CreateDirectoryA(path.c_str(), nullptr);
            return path;
        }
        if (kind == "DeviceFile") return "Z:\\dev\\zero";
        if (kind == "NulDevice") return "NUL";
        return "CON";
    }
};

// What is not a regular file is refused before it is read: a FIFO without a writer would keep the reading
// waiting (the 32-bit host did for ever), a device would give endless or no bytes.
TEST_P(ViewE2ENotRegular, IsRefusedAtOnceWithExitCode1) {
    const NotRegularCase &c = GetParam();
    const std::string path = MakePath(c.name);
    ASSERT_TRUE(host_.Start({path}));
    DWORD code = 0;
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << "the host waits on " << path;
    EXPECT_EQ(code, 1u) << host_.Errors();
    EXPECT_NE(host_.Errors().find(path + " is " + c.is + ", not a regular file"), std::string::npos)
        << host_.Errors();
    EXPECT_TRUE(host_.ModalResults().empty());
    EXPECT_EQ(FindTopWindow(kViewCaption, host_.Pid()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, ViewE2ENotRegular,
                         ::testing::Values(NotRegularCase{"Fifo", "a pipe"}, NotRegularCase{"Directory", "a directory"},
                                           NotRegularCase{"DeviceFile", "a device"},
                                           NotRegularCase{"NulDevice", "a device"},
                                           NotRegularCase{"Console", "a device"}),
                         [](const ::testing::TestParamInfo<NotRegularCase> &info) { return std::string(info.param.name); });

// A reading that takes longer than the interval says every interval how far it is, and at the end what it
// took; the interval is set to nothing here so that a file of three pieces (4 MB each) says it three times.
TEST_F(ViewE2E, LongReadingSaysHowFarItIs) {
    std::string csv;
    const std::string comment = "# " + std::string(98, 'c') + "\n";
    while (csv.size() < (9u << 20)) csv += comment;
    csv += kLeftBar;
    const int lines = static_cast<int>(csv.size() / comment.size()) + 2;
    HWND view = StartView({Scene("long.csv", csv)}, {{"CUBRIX_HOST_PROGRESS_MS", "0"}});
    ASSERT_NE(view, nullptr);
    CloseAll(view, {2});
    const std::string errors = host_.Errors();
    const std::string path = ScratchFolder() + "long.csv";
    size_t said = 0;
    for (size_t at = errors.find(path + ": read "); at != std::string::npos; at = errors.find(path + ": read ", at + 1))
        ++said;
    EXPECT_EQ(said, 3u) << errors;
    EXPECT_NE(errors.find("(4 MB of 9 MB)..."), std::string::npos) << errors;
    EXPECT_NE(errors.find("(9 MB of 9 MB)..."), std::string::npos) << errors;
    EXPECT_NE(errors.find(path + ": " + std::to_string(lines) + " lines read in "), std::string::npos) << errors;
}

// The refused display depth: the host runs on the 8-bit display (Wine's X11 driver connects per process).
// This process cannot read that display, so the host's own screenshot shows what its view drew.
TEST_F(ViewE2E, EightBitDisplayReportsTheFailedSetUpAndDrawsNothing) {
    // An unset and an empty variable both skip the test, as there is no display to start the host
    // on.
    const char *depth8 = std::getenv("CUBRIX_DEPTH8_DISPLAY");
    if (!depth8 || !*depth8) GTEST_SKIP() << "CUBRIX_DEPTH8_DISPLAY not set (scripts/test.sh sets it)";
    const std::string bmp = ScratchFolder() + "depth8.bmp";
    DeleteFileA(bmp.c_str());
    ASSERT_TRUE(host_.StartOnDisplay(depth8, {"--screenshot", bmp, Scene("left.csv", kLeftBar)}));
    // Ends the test when no box comes, so the index 0 below is valid.
    ASSERT_TRUE(boxes_.WaitForCount(1, kDefaultTimeoutMs)) << host_.Errors();
    EXPECT_EQ(boxes_.Texts()[0], "TMainaForm::TMainForm:Unable to initialize 3D Environment");
    DWORD code = 99;
    ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code)) << "the screenshot closes the view";
    EXPECT_EQ(code, 0u) << host_.Errors();
    EXPECT_EQ(host_.ModalResults(), std::vector<int>{2});
    // Counted again after the host has ended, so a second box at any later point would show.
    EXPECT_EQ(boxes_.Texts().size(), 1u);

    const ClientPicture p = ClientPicture::Load(bmp);
    ASSERT_FALSE(p.Empty()) << host_.Errors();
    // Nothing drawn: one colour everywhere, so neither the bar nor the cross.
    const Colour first = p.At(0, 0);
    // With a tolerance of 0 every pixel that differs at all from the top left one counts; the
    // background need not be black for this to hold.
    EXPECT_EQ(p.Count(p.Fraction(0, 0, 1, 1), [&](const Colour &c) { return !ColourNear(c, first, 0); }), 0);
    // A client filled with red alone would pass the check above, but not this one.
    EXPECT_EQ(CountLeaning(p, LeftProbe(p), 'r'), 0);
}

// A folder with one part left out. With drawsBars false no picture is waited for; an empty
// expectedBoxes means that no message box may appear at all.
struct FolderCase {
    const char *name;
    const char *skipped;
    bool drawsBars;
    std::vector<std::string> expectedBoxes;
};

class ViewE2EFolders : public ViewE2E, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ViewE2EFolders, MissingPartOfTheFolderDoesNotStopTheView) {
    const FolderCase &c = GetParam();
    // The case's name in the path keeps the copies of the cases apart.
    const std::string copy = TestProgramFolder() + "view_e2e_" + c.name + "\\";
    ASSERT_TRUE(CopyFolder(RunnableFolder(), copy, {c.skipped}));
    {
        // Overrides the fixture's working directory for this block only. It has to end before
        // RemoveFolder, because Windows does not remove a folder that is a process's current
        // directory.
        ScopedWorkingDirectory folder(copy);
        // Runs the host from the copy; the default one would have the complete folder beside it.
        ASSERT_TRUE(host_.Start({Scene("left.csv", kLeftBar)}, {}, copy + "cubrix_host.exe"));
        HWND view = host_.WaitForView();
        ASSERT_NE(view, nullptr) << host_.Errors();
        if (c.drawsBars) {
            BringToFront(view);
            ExpectPicture(view, [](const ClientPicture &p) { return MostlyLit(p, LeftProbe(p)); }, "the left bar");
        }
        // Even a view that draws nothing has to close normally, with exit code 0 and the result 2.
        PostClose(view);
        DWORD code = 99;
        ASSERT_TRUE(host_.WaitForExit(kDefaultTimeoutMs, &code));
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(host_.ModalResults(), std::vector<int>{2});
    }
    const std::vector<std::string> texts = boxes_.Texts();
    // Each expected text has to be among the boxes, in any order; further boxes are tolerated
    // here.
    for (const auto &expected : c.expectedBoxes)
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    if (c.expectedBoxes.empty()) {
        EXPECT_TRUE(texts.empty()) << texts[0];
    }
    RemoveFolder(copy);
}

// Without d3dx.dll the view opens with a message and no bars are asked for; without the Cursors
// folder the bars still show and no box appears.
INSTANTIATE_TEST_SUITE_P(Folders, ViewE2EFolders,
                         ::testing::Values(FolderCase{"NoD3dx", "d3dx.dll", false, {"Failed to load D3DX functions."}},
                                           FolderCase{"NoCursors", "Cursors", true, {}}),
                         [](const ::testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

}  // namespace
