// The copies field's text as a count: unset (-1) unless it starts with a number that fits.
#include <gtest/gtest.h>

#include "app/dealing/copies_count.h"

namespace {

TEST(CopiesCountTest, ReadsTheLeadingNumberOrUnset) {
  struct Case {
    const char* text;
    int copies;
  };
  const Case cases[] = {
      {"1", 1},          {"007", 7},  {"999", 999},        {"0", 0},  // 0 is a count, and unusable
      {" 12", 12},       {"3x", 3},   {"", -1},            {nullptr, -1},
      {"abc", -1},       {"-1", -1},  {"+2", -1},          {"2147483647", 2147483647},
      {"2147483648", -1}, {"99999999999999999999", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(ParseCopiesCount(c.text), c.copies);
  }
}

}  // namespace
