// Number texts: the "0" and "00" formats, the short general form and the money text.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs tables of numbers through the formatters and compares the exact texts. The display formats
// may lose digits, whereas the money text must give back the same double when parsed, so the money
// tests go both ways. This pair of value and text serves most of the tables; where a float or a
// numeric result is needed, a test declares its own.
struct TextCase {
    double value;
    const char* text;
};

TEST(NumberFormat, ZeroFormatRoundsHalvesAwayFromZero) {
    // Halves move away from zero on both sides, 2.5 to 3 and -2.5 to -3, and -0.4 becomes "0"
    // without a minus sign.
    const TextCase cases[] = {{999.5, "1000"}, {0, "0"},
                              {-0.4, "0"},     {2.5, "3"},
                              {-2.5, "-3"},    {1234567, "1234567"},
                              {0.49, "0"},     {1e15, "1000000000000000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(format_0(c.value), c.text) << c.value;
    }
}

TEST(NumberFormat, DoubleZeroFormatPadsToTwoDigits) {
    // Two digits are a minimum: 120 keeps its three, and the minus sign is not counted, so -5
    // gives "-05".
    const TextCase cases[] = {{6, "06"},  {5.6, "06"},  {0, "00"},
                              {59, "59"}, {120, "120"}, {-5, "-05"}};
    for (const auto& c : cases) {
        EXPECT_EQ(format_00(c.value), c.text) << c.value;
    }
}

TEST(NumberFormat, GeneralFloatKeepsSevenDigits) {
    // 1234567 just fits in seven digits; 12345678 does not and is rounded into exponent form. On
    // the small side 0.0001 is still written out and 0.00001 is not.
    const struct {
        float value;
        const char* text;
    } cases[] = {{12.5f, "12.5"},
                 {100, "100"},
                 {0.15f * 100, "15"},
                 {0.1f, "0.1"},
                 {1.0f / 3, "0.3333333"},
                 {1234567, "1234567"},
                 {12345678, "1.234568E+07"},
                 {0.0001f, "0.0001"},
                 {0.00001f, "1E-05"},
                 {-2.75f, "-2.75"},
                 {0, "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(general_float(c.value), c.text) << c.value;
    }
}

TEST(NumberFormat, GeneralDoubleKeepsFifteenDigits) {
    // Fifteen digits hide the binary remainder of 0.1 + 0.2, which the money text below keeps.
    const TextCase cases[] = {{1e15, "1E+15"},     {1e14, "100000000000000"},
                              {0.1 + 0.2, "0.3"},  {1234.5, "1234.5"},
                              {2.5e-7, "2.5E-07"}, {123456789012345678.0, "1.23456789012346E+17"}};
    for (const auto& c : cases) {
        EXPECT_EQ(general_double(c.value), c.text) << c.value;
    }
}

TEST(NumberFormat, RoundHalfEvenGoesToTheEvenNeighbour) {
    // Exact halves go to the even side, 2.5 to 2 but 7.5 to 8; 2.5001 is past the half and goes up
    // to 3.
    const struct {
        double value;
        double rounded;
    } cases[] = {{2.5, 2}, {7.5, 8}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
    }
}

TEST(MoneyText, WritesTheShortestFormThatReadsBack) {
    const TextCase cases[] = {{1234.5, "1234.5"},
                              {0, "0"},
                              {1000000, "1000000"},
                              {1e15, "1E+15"},
                              {0.1 + 0.2, "0.30000000000000004"},
                              {123456789012345678.0, "1.2345678901234568E+17"},
                              {-17.25, "-17.25"}};
    for (const auto& c : cases) {
        EXPECT_EQ(money_text(c.value), c.text) << c.value;
        double back = -1;
        ASSERT_TRUE(parse_money_text(money_text(c.value), back)) << c.text;
        // Exact equality is intended here, since a rounded text would change the money a little at
        // each save and load.
        EXPECT_EQ(back, c.value) << c.text;
    }
}

TEST(MoneyText, ReadsEarlierBuildsAndRefusesJunk) {
    // A comma is accepted as the decimal sign, also before an exponent: "1,5E+15" reads as 1.5e15.
    const TextCase readable[] = {
        {1234.5, "1234,5"}, {1e15, "1E+15"}, {1.5e15, "1,5E+15"}, {42, "42"}, {0.25, "2.5e-1"}};
    for (const auto& c : readable) {
        double value = 0;
        EXPECT_TRUE(parse_money_text(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    for (const char* junk : {"", "abc", "12abc", "1,2,3", "1.2,3", " 5", "inf", "nan", "1e999"}) {
        // Starts at 7 to show that a refused text leaves the caller's value untouched, even for
        // "12abc", which begins with a readable number.
        double value = 7;
        EXPECT_FALSE(parse_money_text(junk, value)) << junk;
        EXPECT_EQ(value, 7) << junk;
    }
}

}  // namespace
