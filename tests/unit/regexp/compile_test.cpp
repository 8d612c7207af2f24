// Pattern errors, their log texts, and what an object without a program does.
#include <gmock/gmock.h>

#include <string>

#include "regexp_fixture.h"

using ::testing::ElementsAre;

namespace {

struct ErrorCase {
  const char* pattern;
  const char* message;
};

class RegexpCompileTest : public RegexpTest {};

TEST_F(RegexpCompileTest, BadPatternsFailWithTheirMessage) {
  const ErrorCase cases[] = {
      {"x**", "nested *?+"},
      {"a+?", "nested *?+"},
      {"(ab)*+", "nested *?+"},
      {"(a*)*", "*+ operand could be empty"},
      {"(a|)+", "*+ operand could be empty"},
      {"^*", "*+ operand could be empty"},
      {"\\<+", "*+ operand could be empty"},
      {"*a", "?+* follows nothing"},
      {"a|?b", "?+* follows nothing"},
      {"(+)", "?+* follows nothing"},
      {"(a", "unmatched ()"},
      {"((a)", "unmatched ()"},
      {"a)", "unmatched ()"},
      {"[a", "unmatched []"},
      {"[]", "unmatched []"},
      {"[^]", "unmatched []"},
      {"[z-a]", "invalid [] range"},
      {"[a-c-b]", "invalid [] range"},
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "too many ()"},
      {"((((((((((a))))))))))", "too many ()"},
      {"a\\", "trailing \\"},
      {"\\", "trailing \\"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    Regexp re;
    EXPECT_FALSE(re.Compile(c.pattern));
    EXPECT_THAT(Warnings(), ElementsAre(c.message));
    ClearWarnings();
  }
}

TEST_F(RegexpCompileTest, PatternsAtTheEdgeOfTheRulesCompile) {
  const char* const patterns[] = {
      "(a*)?",                         // '?' may follow an operand that can be empty
      "(a)(b)(c)(d)(e)(f)(g)(h)(i)",   // nine groups
      "[]a]", "[^]a]", "[a-]", "[-a]", "[a-a]", "[\\]",
      "",                              // the empty pattern
      "a|",                            // an empty branch
      "\\*\\?\\+\\(\\)\\[\\.\\\\",     // escaped specials are literals
  };
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    Regexp re;
    EXPECT_TRUE(re.Compile(pattern));
  }
  EXPECT_THAT(Warnings(), ElementsAre());
}

TEST_F(RegexpCompileTest, NullPatternIsAnError) {
  Regexp re;
  EXPECT_FALSE(re.Compile(nullptr));
  EXPECT_THAT(Warnings(), ElementsAre("NULL argument"));
}

// Every '.' is a node of three bytes; the magic byte, the branch and the end node add 7.
// The program must stay below 32767 bytes.
TEST_F(RegexpCompileTest, ProgramSizeLimit) {
  Regexp re;
  EXPECT_TRUE(re.Compile(std::string(10919, '.').c_str()));
  EXPECT_THAT(Warnings(), ElementsAre());
  EXPECT_FALSE(re.Compile(std::string(10920, '.').c_str()));
  EXPECT_THAT(Warnings(), ElementsAre("regexp too big"));
}

// The jump from the first alternative to the second spans more than one byte of offset.
TEST_F(RegexpCompileTest, LongJumpsReachTheirTarget) {
  const std::string pattern = std::string(10000, 'x') + "|b";
  EXPECT_EQ(Describe(pattern.c_str(), "abc"), "1:b");
  const std::string subject = "-" + std::string(10000, 'x');
  EXPECT_EQ(Describe(pattern.c_str(), subject.c_str()).substr(0, 6), "1:xxxx");
}

TEST_F(RegexpCompileTest, ObjectWithoutProgramFailsEveryOperation) {
  Regexp empty;
  Regexp failed("(");
  for (Regexp* re : {&empty, &failed}) {
    EXPECT_FALSE(re->Match("a"));
    EXPECT_FALSE(re->NextMatch());
    EXPECT_EQ(re->MatchStart(), nullptr);
    EXPECT_EQ(re->MatchEnd(), nullptr);
    EXPECT_EQ(re->SubStart(0), nullptr);
  }
  EXPECT_THAT(Warnings(), ElementsAre("unmatched ()", "NULL parameter", "Error in NextMatch", "NULL parameter",
                                      "Error in NextMatch"));
}

TEST_F(RegexpCompileTest, CompileReplacesTheProgram) {
  Regexp re("a");
  ASSERT_TRUE(re.Match("xa"));
  EXPECT_FALSE(re.Compile("[b"));
  EXPECT_FALSE(re.Match("xa"));  // the failed compile left no program
  EXPECT_EQ(re.MatchStart(), nullptr);
  EXPECT_TRUE(re.Compile("b"));
  const char* subject = "ab";
  EXPECT_TRUE(re.Match(subject));
  EXPECT_EQ(re.MatchStart(), subject + 1);
  EXPECT_THAT(Warnings(), ElementsAre("unmatched []", "NULL parameter"));
}

}  // namespace
