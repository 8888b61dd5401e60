/*
 * Checks the conversions between numbers and text in both directions. The tables are written with
 * '.', and Local turns each text into the form the user's locale would give it before it is
 * compared or parsed, so one table serves either separator. The float table is used twice: once
 * for the exact text, once for reading that text back as a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formlib/formlib.h"

using namespace formlib;

namespace {
// Expected texts are written with '.', the separator the user's locale then puts in its place.
std::string Local(std::string text) {
    // Replaces each '.', not just the first, so "1.2.3" still holds two separators in a comma
    // locale and stays a bad text.
    for (char &c : text)
        if (c == '.') c = DecimalSeparator();
    return text;
}

struct FloatCase {
    long double value;
    const char *text;
};

const FloatCase kFloatCases[] = {
    // single-precision values widened exactly, as the information window shows them
    {0.1f, "0.100000001490116"},
    {0.3f, "0.300000011920929"},
    {1.5f, "1.5"},
    {2.0f, "2"},
    {0.00001f, "9.99999974737875E-6"},
    {-7.0f, "-7"},
    // whole numbers and fractions in fixed notation
    {0.0L, "0"},
    {100.0L, "100"},
    {-0.5L, "-0.5"},
    {123.456L, "123.456"},
    {1.0L / 3, "0.333333333333333"},
    {-2.0L / 3, "-0.666666666666667"},
    // the borders of fixed notation
    {0.0001L, "0.0001"},
    {0.00012345L, "0.00012345"},
    {0.00001L, "1E-5"},
    {999999999999999.0L, "999999999999999"},
    {1e15L, "1E15"},
    {9.9999999999999999e14L, "1E15"},  // rounds up into the next decade
    // scientific notation
    {123456789012345678.0L, "1.23456789012346E17"},
    {-1.5e-10L, "-1.5E-10"},
    {1e100L, "1E100"},
    {2.5e-300L, "2.5E-300"},
};

const struct {
    const char *text;
    double value;
} kParseCases[] = {
    {"1.5", 1.5}, {"  2  ", 2.0}, {"-3.25e2", -325.0}, {"+4E-1", 0.4},  {".5", 0.5},
    {"5.", 5.0},  {"1e+3", 1000.0}, {"-0", 0.0},        {"007", 7.0},    {"1E-5", 1e-5},
};

// "1e999" is well formed but lies beyond the range of a double, and "0x10" is a form the C
// library's strtod would take; both have to be refused here.
const char *const kBadTexts[] = {"", "   ", "abc", "1.2.3", "1e", "e5", "--1", "1 2", "1.5x", "+", "1e999", "0x10"};
}  // namespace

TEST(FloatToStrTest, GeneralFormatWith15Digits) {
    for (const FloatCase &c : kFloatCases) EXPECT_EQ(Local(c.text), FloatToStr(c.value)) << c.text;
}

TEST(FloatToStrTest, NotANumberAndInfinities) {
    EXPECT_EQ("NAN", FloatToStr(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_EQ("INF", FloatToStr(std::numeric_limits<long double>::infinity()));
    EXPECT_EQ("-INF", FloatToStr(-std::numeric_limits<long double>::infinity()));
}

TEST(IntToStrTest, MinusOnlyForNegatives) {
    EXPECT_EQ("-7", IntToStr(-7));
    EXPECT_EQ("12", IntToStr(12));
    EXPECT_EQ("0", IntToStr(0));
}

TEST(StrToFloatTest, AcceptsSignFractionExponentAndBlanks) {
    for (const auto &c : kParseCases) EXPECT_DOUBLE_EQ(c.value, StrToFloat(Local(c.text))) << c.text;
}

TEST(StrToFloatTest, RejectsEverythingElseWithTheConversionMessage) {
    for (const char *bad : kBadTexts) {
        std::string text = Local(bad);
        try {
            StrToFloat(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError &e) {
            // The message quotes the text as it was passed, after Local and with its blanks kept.
            EXPECT_STREQ(("'" + text + "' is not a valid floating point value").c_str(), e.what());
        }
    }
}

TEST(StrToFloatTest, OnlyTheLocaleSeparatorIsASeparator) {
    // With '.' as the locale's separator the text becomes "1,5", otherwise "1.5".
    const char other = DecimalSeparator() == '.' ? ',' : '.';
    EXPECT_THROW(StrToFloat(std::string("1") + other + "5"), EConvertError);
}

TEST(StrToFloatTest, RoundTripsWhatFloatToStrWrites) {
    for (const FloatCase &c : kFloatCases) {
        double back = StrToFloat(FloatToStr(c.value));
        // Rounding to 15 digits changes a value by at most 5 parts in 1e15, so a relative 1e-14 is
        // enough; for zero the tolerance is zero.
        EXPECT_NEAR(static_cast<double>(c.value), back, std::fabs(static_cast<double>(c.value)) * 1e-14) << c.text;
    }
}
