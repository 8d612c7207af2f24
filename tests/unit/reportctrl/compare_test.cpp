/*
 * Tests the typed ordering of report cell texts. CompareCellTexts tries hexadecimal, then decimal
 * with an optional percent sign, then date and time, then plain text, and uses the first rule that
 * both texts satisfy. The parsers behind the first two rules are tested directly. A second group
 * checks that COleDateTime parses and formats the forms the date rule reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mfcctrls/reportctrl/report_compare.h"
#include "platform/afx/afx_oledatetime.h"

namespace {

// CompareCellTexts may return any magnitude, so results are reduced to -1, 0 or 1 before
// comparison.
int Sign(int value) { return (value > 0) - (value < 0); }

struct CompareCase {
  const char* a;
  const char* b;
  int expected;
};

class CompareCellTextsTest : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareCellTextsTest, OrdersByTheFirstRuleBothTextsFit) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(Sign(report::CompareCellTexts(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
  // Swapping the arguments must flip the sign, so each case also checks that the order is
  // antisymmetric.
  EXPECT_EQ(Sign(report::CompareCellTexts(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
}

// Example: "9" and "A" both parse as hex, 9 against 10, giving -1. "123456789" has nine digits, so
// it fails the hex rule and is compared as a decimal. "" parses as nothing, so "" against "5"
// falls through to plain text, where the empty text sorts first. "apple" after "Apple", and the
// UTF-8 text after "zebra", show that plain text compares bytes, with 0xC3 above 'z'.
INSTANTIATE_TEST_SUITE_P(Rules, CompareCellTextsTest,
                         testing::Values(
                             // Hexadecimal first: digit-only texts keep their decimal order.
                             CompareCase{"9", "10", -1}, CompareCase{"A", "10", -1}, CompareCase{"9", "A", -1},
                             CompareCase{"0x1F", "20", -1}, CompareCase{" ff", "FF", 0},
                             CompareCase{"FFFFFFFF", "1", 1},
                             // Signed and long numbers are decimals, so they keep their order.
                             CompareCase{"-1", "5", -1}, CompareCase{"123456789", "987654321", -1},
                             CompareCase{"+3", "2", 1},
                             // Decimals with an optional percent sign.
                             CompareCase{"1.5", "3", -1}, CompareCase{"12%", "3", 1}, CompareCase{"12%", "12", 0},
                             CompareCase{"1e3", "999.5", 1}, CompareCase{".5", "0.25", 1},
                             // Dates, then plain texts.
                             CompareCase{"12/24/2026", "01/02/2027", -1}, CompareCase{"2026-12-24", "24.12.2026", 0},
                             CompareCase{"10:30", "9:45:10", 1}, CompareCase{"12/24/2026 08:00", "12/24/2026", 1},
                             CompareCase{"", "5", -1}, CompareCase{"", "", 0}, CompareCase{"apple", "Apple", 1},
                             CompareCase{"12%%", "12", 1}, CompareCase{"inf", "nan", -1},
                             CompareCase{"\xC3\xA9t\xC3\xA9", "zebra", 1}));

TEST(ParseHexNumberTest, AcceptsOnlyUnsignedTextsOfAtMostEightDigits) {
  std::uint32_t value = 0;
  // Leading blanks and a 0x prefix are allowed, and the digits may mix case. A sign, a trailing
  // blank, a ninth digit or a prefix with no digits makes it fail.
  EXPECT_TRUE(report::ParseHexNumber("  0xdeadBEEF", &value));
  EXPECT_EQ(value, 0xDEADBEEFu);
  for (const char* text : {"", "   ", "0x", "-1", "+1", "123456789", "0x123456789", "12 ", "1.5", "G"}) {
    EXPECT_FALSE(report::ParseHexNumber(text, &value)) << text;
  }
  EXPECT_FALSE(report::ParseHexNumber(nullptr, &value));
}

TEST(ParseDecimalNumberTest, ReadsWholeNumbersWithOneOptionalPercentSign) {
  double value = 0;
  // The percent sign is dropped, not applied: " -2.5e1%" reads as -25, not -0.25.
  EXPECT_TRUE(report::ParseDecimalNumber(" -2.5e1%", &value));
  EXPECT_DOUBLE_EQ(value, -25.0);
  // An exponent beyond the double range is still accepted, giving a value above 1e300.
  EXPECT_TRUE(report::ParseDecimalNumber("1e999", &value));
  EXPECT_GT(value, 1e300);
  for (const char* text : {"", ".", "-", "1e", "1.5 ", "1..2", "5%%", "% 5", "inf", "nan", "0x10", "1,5"}) {
    EXPECT_FALSE(report::ParseDecimalNumber(text, &value)) << text;
  }
}

TEST(CompareCellTextsTest, NullTextsCountAsEmpty) {
  // A null text is treated exactly like "" and so sorts before any nonempty text.
  EXPECT_EQ(report::CompareCellTexts(nullptr, ""), 0);
  EXPECT_LT(report::CompareCellTexts(nullptr, "a"), 0);
}

}  // namespace

namespace {

TEST(OleDateParseTest, ReadsTheUserLocaleFormsAndRejectsTheRest) {
  struct Case {
    const char* text;
    int year, month, day, hour, minute, second;
  } good[] = {{"12/24/2026", 2026, 12, 24, 0, 0, 0},       {"24.12.2026 7:05", 2026, 12, 24, 7, 5, 0},
              {" 2026-1-2 23:59:58 ", 2026, 1, 2, 23, 59, 58}, {"9:45", 1899, 12, 30, 9, 45, 0}};
  // A time with no date takes the date 1899-12-30, the zero day of COleDateTime, as the "9:45"
  // case shows.
  for (const Case& c : good) {
    COleDateTime date;
    ASSERT_TRUE(date.ParseDateTime(c.text)) << c.text;
    EXPECT_EQ(date.GetYear(), c.year) << c.text;
    EXPECT_EQ(date.GetMonth(), c.month) << c.text;
    EXPECT_EQ(date.GetDay(), c.day) << c.text;
    EXPECT_EQ(date.GetHour(), c.hour) << c.text;
    EXPECT_EQ(date.GetMinute(), c.minute) << c.text;
    EXPECT_EQ(date.GetSecond(), c.second) << c.text;
  }
  // Two-digit years, impossible dates, trailing text, an hour without minutes, the T separator and
  // out-of-range times are all refused, and each refusal leaves the status invalid.
  for (const char* text : {"", "12", "13/1/2026", "2/30/2026", "1/2/26", "12/24/2026x", "25:00", "12/24/2026 7",
                           "2026-12-24T07:00", "10:60"}) {
    COleDateTime date;
    EXPECT_FALSE(date.ParseDateTime(text)) << text;
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << text;
  }
}

TEST(OleDateParseTest, FormatWritesWhatParseReads) {
  COleDateTime date(2026, 3, 4, 5, 6, 7);
  // Format zero-pads to MM/DD/YYYY HH:MM:SS.
  EXPECT_STREQ(date.Format(0, LANG_USER_DEFAULT), "03/04/2026 05:06:07");
  EXPECT_STREQ(date.Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT), "03/04/2026");
  EXPECT_STREQ(date.Format(VAR_TIMEVALUEONLY, LANG_USER_DEFAULT), "05:06:07");
  // At midnight the time part is left out even without VAR_DATEVALUEONLY.
  EXPECT_STREQ(COleDateTime(2026, 3, 4, 0, 0, 0).Format(0, LANG_USER_DEFAULT), "03/04/2026");
  COleDateTime back;
  // Parsing Format's output must give back an equal date, so the two functions stay in step.
  ASSERT_TRUE(back.ParseDateTime(date.Format(0, LANG_USER_DEFAULT)));
  EXPECT_EQ(back, date);
}

}  // namespace
