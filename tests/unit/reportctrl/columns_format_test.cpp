/*
 * Checks two report-control helpers. ParseColumnDefs turns semicolon-separated "name,width,align"
 * pieces into column definitions. FormatDouble writes a number either with trailing zeros trimmed
 * (precision -1) or with a fixed number of decimals. The column tests pin down how empty pieces,
 * empty parts, non-numbers and overflow are handled.
 */
#include <gtest/gtest.h>

#include <climits>

#include "mfcctrls/reportctrl/report_columns.h"
#include "mfcctrls/reportctrl/report_format.h"

namespace {

using report::ColumnAlign;

TEST(ParseColumnDefsTest, SkipsEmptyPiecesAndPartsAndDefaultsTheWidth) {
  // Alignment code 2 gives kRight. A piece with no width, like "Date", gets the width 100 and left
  // alignment.
  auto columns = report::ParseColumnDefs("Name,120;Value,60,2;;Date");
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].name, "Name");
  EXPECT_EQ(columns[0].width, 120);
  EXPECT_EQ(columns[0].align, ColumnAlign::kLeft);
  EXPECT_EQ(columns[1].name, "Value");
  EXPECT_EQ(columns[1].width, 60);
  EXPECT_EQ(columns[1].align, ColumnAlign::kRight);
  EXPECT_EQ(columns[2].name, "Date");
  EXPECT_EQ(columns[2].width, 100);
  EXPECT_EQ(columns[2].align, ColumnAlign::kLeft);
}

TEST(ParseColumnDefsTest, AnEmptyPartShiftsTheFollowingOnes) {
  // The empty part is dropped before parts are assigned, so "2" lands in the width slot and no
  // alignment part is left.
  auto columns = report::ParseColumnDefs("Value,,2");
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].width, 2);
  EXPECT_EQ(columns[0].align, ColumnAlign::kLeft);
}

TEST(ParseColumnDefsTest, FormatsAndOddInput) {
  // ";,;" yields no column because the piece between the semicolons holds only empty parts. Code 1
  // is kCentre, an unknown code such as 7 falls back to kLeft, and a fourth part is ignored.
  auto columns = report::ParseColumnDefs(";,;A,10,1;B,x,7;C,99999999999,2,extra;");
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].align, ColumnAlign::kCentre);
  EXPECT_EQ(columns[1].width, 0);  // atoi of a non-number
  EXPECT_EQ(columns[1].align, ColumnAlign::kLeft);
  // A width too large for int is expected to stop at INT_MAX rather than wrap.
  EXPECT_EQ(columns[2].width, INT_MAX);
  EXPECT_EQ(columns[2].align, ColumnAlign::kRight);
  EXPECT_TRUE(report::ParseColumnDefs(nullptr).empty());
  EXPECT_TRUE(report::ParseColumnDefs(";;").empty());
}

struct DoubleCase {
  double value;
  int precision;
  const char* expected;
};

TEST(FormatDoubleTest, TrimsOrKeepsDecimals) {
  const DoubleCase cases[] = {{2.5, -1, "2.5"},      {3.0, -1, "3"},       {0.0, -1, "0"},      {100.0, -1, "100"},
                              {-0.125, -1, "-0.125"}, {3.14159, 2, "3.14"}, {2.0, 0, "2"},       {1.5, 3, "1.500"},
                              {1e-7, -1, "0"}};
  // With trimming, 1e-7 prints "0", so digits below the kept decimals vanish entirely.
  for (const DoubleCase& c : cases) EXPECT_EQ(report::FormatDouble(c.value, c.precision), c.expected) << c.value;
}

TEST(FormatDoubleTest, HugeValuesAreWrittenInFull) {
  // 1e300 comes out as its full 301 digits, with no exponent form.
  std::string text = report::FormatDouble(1e300, -1);
  EXPECT_EQ(text.size(), 301u);
  EXPECT_EQ(text.substr(0, 3), "100");
}

}  // namespace
