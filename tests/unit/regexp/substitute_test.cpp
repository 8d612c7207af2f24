// Substitute: the template language, the per-part limit, the destination bound and a
// destination that holds the subject.
#include <gmock/gmock.h>

#include <cstring>

#include "regexp_fixture.h"

using ::testing::ElementsAre;

namespace {

class RegexpSubstituteTest : public RegexpTest {};

struct SubstituteCase {
  const char* source;
  int maxLength;
  const char* expected;
};

TEST_F(RegexpSubstituteTest, TemplateLanguage) {
  const char* subject = "abbc";
  Regexp re("(b+)|(x)");
  ASSERT_TRUE(re.Match(subject));
  const SubstituteCase cases[] = {
      {"<\\1>", -1, "<bb>"},
      {"<\\1>", 1, "<b>"},       // the limit applies to each inserted part
      {"\\1\\1", 1, "bb"},
      {"<\\1>", 0, "<>"},
      {"<\\1>", -7, "<bb>"},     // any negative limit: no cut
      {"&|\\0", -1, "bb|bb"},
      {"\\2", -1, ""},           // a group that took no part inserts nothing
      {"\\9", -1, ""},
      {"a\\\\b\\&c", -1, "a\\b&c"},
      {"\\n\\", -1, "\\n\\"},    // other backslashes are copied
      {"", -1, ""},
  };
  for (const SubstituteCase& c : cases) {
    SCOPED_TRACE(c.source);
    char dest[32];
    std::memset(dest, '#', sizeof dest);
    re.Substitute(c.source, dest, c.maxLength);
    EXPECT_STREQ(dest, c.expected);
  }
  EXPECT_THAT(Warnings(), ElementsAre());
}

TEST_F(RegexpSubstituteTest, ResultIsCutToTheDestination) {
  Regexp re("(b+)");
  ASSERT_TRUE(re.Match("abbbbc"));
  char dest[8];
  std::memset(dest, '#', sizeof dest);
  re.Substitute("<\\1\\1>", dest, -1, 5);
  EXPECT_STREQ(dest, "<bbb");
  EXPECT_EQ(dest[5], '#');  // nothing written past the given size
  char one[1] = {'#'};
  re.Substitute("\\1", one, -1);
  EXPECT_EQ(one[0], '\0');
  EXPECT_THAT(Warnings(), ElementsAre());
}

// The reply splitter copies the text of a reply over the start of the same buffer.
TEST_F(RegexpSubstituteTest, DestinationMayHoldTheSubject) {
  char buffer[64] = "08 Tray empty";
  Regexp re("^([0-9][0-9])[ \t]+(.*)");
  ASSERT_TRUE(re.Match(buffer));
  re.Substitute("\\2", buffer, -1);
  EXPECT_STREQ(buffer, "Tray empty");

  char swapped[64] = "ab-cd";
  Regexp pair("(.*)-(.*)");
  ASSERT_TRUE(pair.Match(swapped));
  pair.Substitute("\\2+\\1", swapped, -1);  // later parts are read before anything is written
  EXPECT_STREQ(swapped, "cd+ab");
  EXPECT_THAT(Warnings(), ElementsAre());
}

TEST_F(RegexpSubstituteTest, Errors) {
  char dest[16] = "untouched";
  Regexp none;
  none.Substitute("\\1", dest, -1);
  Regexp re("(b)");
  ASSERT_TRUE(re.Match("ab"));
  re.Substitute(nullptr, dest, -1);
  re.Substitute("\\1", nullptr, -1, 16);
  re.Substitute("\\1", dest, -1, 0);
  EXPECT_STREQ(dest, "untouched");
  EXPECT_THAT(Warnings(), ElementsAre("NULL parm to regsub", "NULL parm to regsub", "NULL parm to regsub",
                                      "NULL parm to regsub"));
}

TEST_F(RegexpSubstituteTest, ChangedSubjectIsReported) {
  char subject[] = "xabcx";
  Regexp re("a(b)c");
  ASSERT_TRUE(re.Match(subject));
  subject[2] = '\0';  // the caller cut the subject inside the match
  char dest[16];
  re.Substitute("<\\1>&", dest, -1);
  EXPECT_STREQ(dest, "<");  // what was built before the damaged part
  EXPECT_THAT(Warnings(), ElementsAre("damaged match string"));
}

TEST_F(RegexpSubstituteTest, FailedMatchInsertsNothing) {
  Regexp re("(b)");
  ASSERT_TRUE(re.Match("ab"));
  ASSERT_FALSE(re.Match("xyz"));
  char dest[16];
  re.Substitute("[\\1&]", dest, -1);
  EXPECT_STREQ(dest, "[]");
  EXPECT_THAT(Warnings(), ElementsAre());
}

}  // namespace
