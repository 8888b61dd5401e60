// The standard error report: an escaping exception becomes a message box and the program goes on.
#include <gtest/gtest.h>

#include "formlib/formlib.h"
#include "box_watcher.h"

using namespace formlib;

TEST(ErrorReportTest, TitleIsTheProgramsBaseName) { EXPECT_EQ("formlib_error_report_test", ApplicationTitle()); }

TEST(ErrorReportTest, GuardedReportsTheExceptionsTextAndGoesOn) {
    BoxWatcher watcher(ApplicationTitle());
    bool after = false;
    Guarded([] { StrToFloat("abc"); });
    after = true;
    EXPECT_EQ("'abc' is not a valid floating point value", watcher.Text());
    EXPECT_TRUE(after);
}

TEST(ErrorReportTest, GuardedRunsQuietlyWhenNothingIsThrown) {
    int runs = 0;
    Guarded([&] { ++runs; });
    EXPECT_EQ(1, runs);
}

TEST(ErrorReportTest, EvenANonStandardExceptionIsReported) {
    BoxWatcher watcher(ApplicationTitle());
    Guarded([] { throw 42; });
    EXPECT_EQ("Unknown exception", watcher.Text());
}

TEST(ScreenTest, CursorTableFallsBackToTheArrow) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    EXPECT_EQ(arrow, Screen().Cursor(crDefault));
    EXPECT_EQ(arrow, Screen().Cursor(crArrow));
    EXPECT_EQ(arrow, Screen().Cursor(7));
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    Screen().SetCursor(7, cross);
    EXPECT_EQ(cross, Screen().Cursor(7));
    Screen().SetCursor(crDefault, cross);
    EXPECT_EQ(arrow, Screen().Cursor(crDefault));
    Screen().SetCursor(7, nullptr);
    EXPECT_EQ(arrow, Screen().Cursor(7));
}
