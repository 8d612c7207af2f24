#include "common/version/version.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/kernel/time.h"

namespace {

// Build times are local time: every test reads them in UTC.
struct VersionTest : ::testing::Test {
  void SetUp() override { platform::kernel::SetTimeZone("UTC0"); }
  void TearDown() override { platform::kernel::SetTimeZone(nullptr); }
};

std::vector<std::int32_t> Parts(const Version& v) { return std::vector<std::int32_t>(v.parts, v.parts + v.count); }

std::string Text(const Version& v) {
  char out[Version::kTextSize];
  return v.Format(out);
}

TEST_F(VersionTest, ParseReadsNumbersTestFlagAndBuildTime) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> parts;
    bool test;
    std::int64_t build_time;
  } cases[] = {
      {"1.13 08.10.06.12:58.15", {1, 13}, false, 1223297895},  // 2008-10-06 12:58:15
      {"120", {120}, false, 0},
      {"1.26.1.6", {1, 26, 1, 6}, false, 0},
      {"007.3", {7, 3}, false, 0},  // leading zeros before the first number are skipped
      {"1.08", {1, 8}, false, 0},
      {"0", {0}, false, 0},
      {"0.5", {5}, false, 0},  // the zero is skipped as a leading zero
      {"1..2.", {1, 2}, false, 0},
      {"1.13*", {1, 13}, true, 0},
      {"1.13* 08.10.06.12:00.15", {1, 13}, true, 1223294415},  // a field '00' reads as 0
      {"1.2\t \t08.10.06.12:58.15 more 99", {1, 2}, false, 1223297895},  // later runs ignored
      {"1.2 2008.10.06", {1, 2}, false, 1601942400},  // year from the first two digits: 2020
      {"1.2 08", {1, 2}, false, 1199059200},          // day 0: 2007-12-31
      {"1.2 08.00.01", {1, 2}, false, 1196467200},    // month 0: 2007-12-01
      {"1.2 build", {1, 2}, false, 0},
      {"1.2*build", {1, 2}, true, 0},
      {"99999999999.1", {INT_MAX, 1}, false, 0},  // saturates
      {"1.2.3.4.5.6.7.8.9.10.11.12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, 0},  // ten kept
  };
  for (const Case& c : cases) {
    Version v;
    ASSERT_TRUE(v.Parse(c.text)) << c.text;
    EXPECT_TRUE(v.valid) << c.text;
    EXPECT_EQ(Parts(v), c.parts) << c.text;
    EXPECT_EQ(static_cast<bool>(v.IsTestBuild()), c.test) << c.text;
    EXPECT_EQ(v.GetBuildTime(), c.build_time) << c.text;
  }
}

TEST_F(VersionTest, UnreadableTextLeavesAnInvalidEmptyVersion) {
  for (const char* text : {"", "abc", "v1.2", " 1.2", "*1.2", static_cast<const char*>(nullptr)}) {
    Version v("3.4* 08.10.06");
    EXPECT_FALSE(v.Parse(text)) << (text ? text : "(null)");
    EXPECT_FALSE(v.valid);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.parts[0], 0);
    EXPECT_FALSE(v.IsTestBuild());
    EXPECT_EQ(v.GetBuildTime(), 0);
  }
}

TEST_F(VersionTest, BuildTimeIsLocalWithoutSummerTime) {
  platform::kernel::SetTimeZone("CET-1CEST,M3.5.0,M10.5.0/3");
  // Taken as standard time (UTC+1) though summer time was in force on that day.
  EXPECT_EQ(Version("1.13 08.10.06.12:58.15").GetBuildTime(), 1223297895 - 3600);
}

TEST_F(VersionTest, ComparisonsFollowTheMachineRules) {
  struct Case {
    const char* a;
    const char* b;
    bool eq, lt, gt;
  } cases[] = {
      {"1.2", "1.10", false, true, false},  // numbers, not text
      {"1.10", "1.2", false, false, true},
      {"1.2", "1.2.0", false, true, false},  // fewer parts are less
      {"1.2.0", "1.2", false, false, true},
      {"1.13", "1.13", true, false, false},
      // Release builds: equal whatever the build times, yet ordered by them.
      {"1.13 08.10.06", "1.13 09.01.01", true, true, false},
      {"1.13 09.01.01", "1.13 08.10.06", true, false, false},
      // Test builds: the build time takes part in ==.
      {"1.13* 08.10.06", "1.13* 09.01.01", false, true, false},
      {"1.13* 09.01.01", "1.13* 08.10.06", false, false, true},
      {"1.13* 08.10.06", "1.13* 08.10.06", true, false, false},
      // A test build and a release with equal numbers and times: neither equal nor less,
      // so each is greater than the other.
      {"1.13*", "1.13", false, false, true},
      {"1.13", "1.13*", false, false, true},
      {"abc", "1.0", false, true, false},  // an invalid version has no parts
  };
  for (const Case& c : cases) {
    const Version a(c.a);
    const Version b(c.b);
    const std::string names = std::string(c.a) + " vs " + c.b;
    EXPECT_EQ(a == b, c.eq) << names;
    EXPECT_EQ(a != b, !c.eq) << names;
    EXPECT_EQ(a < b, c.lt) << names;
    EXPECT_EQ(a > b, c.gt) << names;
    EXPECT_EQ(a >= b, c.eq || c.gt) << names;
    EXPECT_EQ(a <= b, c.eq || c.lt) << names;
  }
}

TEST_F(VersionTest, PartsCompareAsUnsignedAndTextsConvert) {
  Version big("1");
  big.parts[0] = -1;  // 0xFFFFFFFF
  EXPECT_TRUE(Version("2") < big);
  const Version core("121.3");
  EXPECT_TRUE(core > "120");
  EXPECT_TRUE(core < "200");
}

TEST_F(VersionTest, FormatWritesPartsAndTestMark) {
  EXPECT_EQ(Text(Version("1.13 08.10.06.12:58.15")), "1.13");
  EXPECT_EQ(Text(Version("1.13* 08.10.06.12:58.15")), "1.13*");
  EXPECT_EQ(Text(Version("007.3")), "7.3");
  Version empty;
  EXPECT_EQ(Text(empty), "");
  empty.test = TRUE;
  EXPECT_EQ(Text(empty), "*");

  Version widest;
  widest.count = Version::kMaxParts;
  std::fill(std::begin(widest.parts), std::end(widest.parts), INT_MIN);
  widest.test = TRUE;
  EXPECT_EQ(Text(widest).size(), 10 * 11 + 9 + 1u);

  Version too_many("1.2");
  too_many.count = 99;  // set from outside: never read past the parts
  EXPECT_EQ(Text(too_many), "1.2.0.0.0.0.0.0.0.0");

  CString text;
  EXPECT_STREQ(static_cast<LPCTSTR>(Version("1.26.1.6*").Format(text)), "1.26.1.6*");
}

TEST_F(VersionTest, ClearAndInvalidate) {
  Version v("1.13* 08.10.06");
  v.Invalidate();
  EXPECT_FALSE(v.valid);
  EXPECT_EQ(v.count, 2);
  EXPECT_TRUE(v.IsTestBuild());
  v.Clear();
  EXPECT_EQ(v.count, 0);
  EXPECT_FALSE(v.IsTestBuild());
  EXPECT_EQ(v.GetBuildTime(), 0);
}

}  // namespace
