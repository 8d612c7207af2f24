/*
 * Checks that ParseServiceInfo reads a comma-separated reply field by field. It counts in
 * fieldsRead only the fields it could read, and leaves unreadable counters empty. It also checks
 * that ServiceCounterText shows a counter as its number, or as two dashes when the counter is
 * absent.
 */
#include "app/pages/service/service_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
  const char* text;
  // The expected fieldsRead; Complete() must be true exactly when this is 6.
  int fields;
  // Expected second and third fields; std::nullopt where that field was not read.
  std::optional<unsigned> life;
  std::optional<unsigned> since;
};

TEST(ServiceInfo, ReadsEachFieldOnItsOwnAndKeepsWhatWasNotRead) {
  // In "1,2,3,2147483648,0,0" the fourth field fails, while -2147483648 and 2147483647 pass there,
  // so that field follows signed 32-bit bounds.
  const Case cases[] = {
      {"12345,1200,87,0,0,0", 6, 1200u, 87u},
      {" 1, 2, 3, -4, 0x10, 010 and more", 6, 2u, 3u},
      {"4294967295,4294967295,0,-2147483648,2147483647,0", 6, 4294967295u, 0u},
      // Parts: the counters read are shown, the rest are not.
      {"12345,1200", 2, 1200u, std::nullopt},
      {"12345,1200,87", 3, 1200u, 87u},
      {"12345", 1, std::nullopt, std::nullopt},
      {"12345;1200;87", 0, std::nullopt, std::nullopt},
      {"OK", 0, std::nullopt, std::nullopt},
      {"", 0, std::nullopt, std::nullopt},
      // A field that cannot be read hides no other.
      {"99999999999,1200,87,0,0,0", 5, 1200u, 87u},
      {"12345 ,1200,87", 2, 1200u, 87u},
      {",1200,87,0,0,0", 5, 1200u, 87u},
      {"12345,,87,0,0,0", 5, std::nullopt, 87u},
      {"12345,1200,8x7,0,0,0", 5, 1200u, std::nullopt},
      {"12345,1200,87,0,0,99999999999", 5, 1200u, 87u},
      // Counters are unsigned: a sign or a value beyond 32 bits is not a count.
      {"1,-5,87,0,0,0", 5, std::nullopt, 87u},
      {"1,4294967296,87,0,0,0", 5, std::nullopt, 87u},
      {"1,2,3,2147483648,0,0", 5, 2u, 3u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ServiceInfo info = ParseServiceInfo(c.text);
    EXPECT_EQ(info.fieldsRead, c.fields);
    EXPECT_EQ(info.Complete(), c.fields == 6);
    EXPECT_EQ(info.lifeDeals, c.life);
    EXPECT_EQ(info.dealsSinceService, c.since);
  }
}

TEST(ServiceInfo, NullAndEndlessDigitsAreSafe) {
  EXPECT_EQ(ParseServiceInfo(nullptr).fieldsRead, 0);
  // 5000 nines overflow only the second field: the others still count (5), and the third still
  // reads as 3.
  const std::string digits = "1," + std::string(5000, '9') + ",3,0,0,0";
  ServiceInfo info = ParseServiceInfo(digits.c_str());
  EXPECT_EQ(info.fieldsRead, 5);
  EXPECT_FALSE(info.lifeDeals);
  EXPECT_EQ(info.dealsSinceService, 3u);
}

TEST(ServiceInfo, CounterTextIsTheNumberOrTwoDashes) {
  EXPECT_STREQ(ServiceCounterText(1200u), "1200");
  EXPECT_STREQ(ServiceCounterText(0u), "0");
  EXPECT_STREQ(ServiceCounterText(4294967295u), "4294967295");
  EXPECT_STREQ(ServiceCounterText(std::nullopt), "--");
}

}  // namespace
