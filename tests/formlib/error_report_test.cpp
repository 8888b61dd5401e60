// The standard error report: an escaping exception becomes a message box and the program goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formlib/formlib.h"
#include "tests/harness/msgbox_watcher.h"

using namespace harness;

using namespace formlib;

// The expected text is the base name of the running test program, so renaming the test executable
// breaks this check.
TEST(ErrorReportTest, TitleIsTheProgramsBaseName) { EXPECT_EQ("formlib_error_report_test", ApplicationTitle()); }

TEST(ErrorReportTest, GuardedReportsTheExceptionsTextAndGoesOn) {
    // The watcher has to be running before Guarded is called, because the box blocks this thread
    // until something answers it.
    MsgBoxWatcher watcher;
    Guarded([] { StrToFloat("abc"); });  // returns once the box is answered
    EXPECT_EQ(std::vector<std::string>{"'abc' is not a valid floating point value"}, watcher.Texts());
}

TEST(ErrorReportTest, GuardedRunsQuietlyWhenNothingIsThrown) {
    int runs = 0;
    Guarded([&] { ++runs; });
    EXPECT_EQ(1, runs);
}

TEST(ErrorReportTest, EvenANonStandardExceptionIsReported) {
    MsgBoxWatcher watcher;
    // An int carries no message text, so the report falls back to a fixed one.
    Guarded([] { throw 42; });
    EXPECT_EQ(std::vector<std::string>{"Unknown exception"}, watcher.Texts());
}

TEST(ScreenTest, CursorTableFallsBackToTheArrow) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    EXPECT_EQ(arrow, Screen().Cursor(crDefault));
    EXPECT_EQ(arrow, Screen().Cursor(crArrow));
    EXPECT_EQ(arrow, Screen().Cursor(7));
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    Screen().SetCursor(7, cross);
    EXPECT_EQ(cross, Screen().Cursor(7));
    // An entry stored under crDefault is not used: the default stays the arrow.
    Screen().SetCursor(crDefault, cross);
    EXPECT_EQ(arrow, Screen().Cursor(crDefault));
    // Null clears the entry, which also leaves the shared table clean for later tests.
    Screen().SetCursor(7, nullptr);
    EXPECT_EQ(arrow, Screen().Cursor(7));
}
