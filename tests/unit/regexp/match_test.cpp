// Matching semantics: leftmost position, first alternative wins, anchors, word
// boundaries, sets, repeats and groups, and searching on with NextMatch.
#include <gmock/gmock.h>

#include "regexp_fixture.h"

using ::testing::ElementsAre;

namespace {

struct MatchCase {
  const char* pattern;
  const char* subject;
  const char* expected;  // as RegexpTest::Describe writes it
};

class RegexpMatchTest : public RegexpTest {
 protected:
  void Check(std::initializer_list<MatchCase> cases) {
    for (const MatchCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "pattern '" << c.pattern << "' subject '" << c.subject << "'");
      EXPECT_EQ(Describe(c.pattern, c.subject), c.expected);
    }
    EXPECT_THAT(Warnings(), ElementsAre());
  }
};

TEST_F(RegexpMatchTest, RepeatsAndLiteralRuns) {
  Check({
      {"ab*", "a", "0:a"},
      {"ab*", "abbb", "0:abbb"},
      {"abc*", "abccc", "0:abccc"},
      {"abc*", "abab", "0:ab"},  // the star takes the 'c' only
      {"abc+", "xabccc", "1:abccc"},
      {"abc?d", "abd", "0:abd"},
      {"ab+", "xabbby", "1:abbb"},
      {"a.*b", "axxbyyb", "0:axxbyyb"},  // greedy
      {"a.*b", "axxc", "none"},
      {"x*", "abc", "0:"},
      {"(ab)*c", "ababc", "0:ababc|ab"},
      {"(ab)+", "xabababa", "1:ababab|ab"},
      {"(ab)?(c)", "c", "0:c|~|c"},
      {"(a|bc)+d", "abcad", "0:abcad|a"},
      {"a\\*b", "a*b", "0:a*b"},
      {"\\t", "\tt", "1:t"},  // an escaped letter is the letter
      {"a\\.b", "axb a.b", "4:a.b"},
      {"ab\\++", "ab++", "0:ab++"},
      {"", "abc", "0:"},
  });
}

TEST_F(RegexpMatchTest, FirstAlternativeWins) {
  Check({
      {"a|ab", "ab", "0:a"},  // not the longest
      {"ab|a", "ab", "0:ab"},
      {"(a|ab)c", "abc", "0:abc|ab"},  // the first alternative that leads to a match
      {"b|a", "ab", "0:a"},            // the leftmost position comes first
      {"a|b\nc", "xc", "1:c"},         // a newline separates alternatives too
      {"a|b\nc", "xb", "1:b"},
      {"x(a\nb)y", "xby", "0:xby|b"},
      {"a|", "b", "0:"},
      {"(a|)b", "b", "0:b|"},
  });
}

TEST_F(RegexpMatchTest, AnchorsMeanTheSubjectEnds) {
  Check({
      {"^a", "ba", "none"},
      {"^a", "ab", "0:a"},
      {"a$", "ab", "none"},
      {"a$", "aba", "2:a"},
      {"^", "abc", "0:"},
      {"$", "abc", "3:"},
      {"a$b", "ab", "none"},  // '$' in mid-pattern can never be passed
      {"a^b", "ab", "none"},
      {"(^|,)b", "a,b", "1:,b|,"},
      {"x|^a", "ba", "none"},
      {"^$", "", "0:"},
  });
}

TEST_F(RegexpMatchTest, WordBoundaries) {
  Check({
      {"\\<ab\\>", "x ab", "2:ab"},
      {"\\<ab\\>", "xab", "none"},
      {"\\<ab\\>", "ab_", "none"},  // '_' is a word character
      {"\\<ab\\>", "ab.", "0:ab"},
      {"\\<ab\\>", "9ab", "none"},
      {"\\>", "ab", "2:"},  // the end counts as a non-word character
      {"\\<", " a", "1:"},
      {"\\<", "  ", "none"},  // the next character must be a word character
      {"\\<\xe9", "\xe9", "none"},  // bytes above 127 are not word characters
  });
}

TEST_F(RegexpMatchTest, Sets) {
  Check({
      {"[]a]+", "x]a]", "1:]a]"},
      {"[a-]+", "b-a-", "1:-a-"},
      {"[-a]+", "b-a-", "1:-a-"},
      {"[^]a]", "]ab", "2:b"},
      {"[^0-9]", "123", "none"},  // a negated set does not match the end
      {"[^0-9]+", "12ab3", "2:ab"},
      {"[a-c]+", "xabcd", "1:abc"},
      {"[\\]", "a\\b", "1:\\"},   // backslash is an ordinary member
      {"[\\n]+", "n\\x", "0:n\\"},
      {"[\x80-\xff]+", "a\xe9\xff", "1:\xe9\xff"},  // ranges by unsigned byte value
      {"[^a-z]", "\xe9", "0:\xe9"},
      {"[a-c-]+", "x-b-", "1:-b-"},
  });
}

TEST_F(RegexpMatchTest, Groups) {
  Check({
      {"(a|b)+", "abba", "0:abba|a"},  // a repeated group reports its last pass
      {"(a|(b))+", "ba", "0:ba|a|b"},  // a nested group keeps the last pass it took part in
      {"(a)|(b)", "b", "0:b|~|b"},
      {"((a)b)c", "xabc", "1:abc|ab|a"},
      {"(a*)b", "b", "0:b|"},  // empty, not absent
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi", "0:abcdefghi|a|b|c|d|e|f|g|h|i"},
      {"(a|ab)(c|bcd)(d*)", "abcd", "0:abcd|a|bcd|"},
      {"([0-9]+)-([0-9]+)?x", "12-x", "0:12-x|12"},
  });
}

TEST_F(RegexpMatchTest, SearchHintsNeverHideAMatch) {
  Check({
      {".*ab", "xxab", "0:xxab"},            // required literal present
      {".*ab", "xxba", "none"},              // and absent
      {"a*bcd|x", "xxbcd", "0:x"},           // hints only apply to one top-level branch
      {"x*abc*de", "zabde", "1:abde"},
      {"\xe9t", "a\xe9t", "1:\xe9t"},        // leading literal above 127
      {"(a|)b", "xb", "1:b|"},               // an optional start: the next node can start it
      {"(ab)*c", "xabc", "1:abc|ab"},
      {"([ab]+|c)d", "xxcd", "2:cd|c"},
      {"(\\<a|b)c", "xbc", "1:bc|b"},
      {"a?a?a?a?a?a?a?a?a?a?a?a?b", "xb", "1:b"},
      {"[\x80-\xff]+x", "a\xe9x", "1:\xe9x"},
  });
}

TEST_F(RegexpMatchTest, MatchPointersPointIntoTheSubject) {
  const char* subject = "xx(yz)";
  Regexp re("\\(([a-z]+)\\)");
  ASSERT_TRUE(re.Match(subject));
  EXPECT_EQ(re.MatchStart(), subject + 2);
  EXPECT_EQ(re.MatchEnd(), subject + 6);
  EXPECT_EQ(re.SubStart(1), subject + 3);
  EXPECT_EQ(re.SubStart(2), nullptr);
  EXPECT_EQ(re.SubStart(-1), nullptr);
  EXPECT_EQ(re.SubStart(Regexp::kSubCount), nullptr);
  EXPECT_FALSE(re.Match("none here"));
  EXPECT_EQ(re.MatchStart(), nullptr);  // a failed match leaves no stale pointers
  EXPECT_FALSE(re.Match(nullptr));
  EXPECT_THAT(Warnings(), ElementsAre("NULL parameter"));
}

// Every match NextMatch finds in subject, as RegexpTest::Describe writes them.
std::vector<std::string> AllMatches(const char* pattern, const char* subject) {
  std::vector<std::string> found;
  Regexp re(pattern);
  for (bool more = re.Match(subject); more && found.size() < 10; more = re.NextMatch()) {
    found.push_back(RegexpTest::DescribeMatch(re, subject));
  }
  return found;
}

class RegexpNextMatchTest : public RegexpTest {};

TEST_F(RegexpNextMatchTest, StartsWhereTheLastMatchEnded) {
  EXPECT_THAT(AllMatches("^a", "aab"), ElementsAre("0:a", "1:a"));  // '^' matches where it restarts
  EXPECT_THAT(AllMatches("([0-9]+)", "1.13.2"), ElementsAre("0:1|1", "2:13|13", "5:2|2"));
  EXPECT_THAT(AllMatches("\\<[ab]", "ab"), ElementsAre("0:a", "1:b"));  // nothing before the restart
  EXPECT_THAT(Warnings(), ElementsAre());
}

TEST_F(RegexpNextMatchTest, EmptyMatchesMoveOn) {
  EXPECT_THAT(AllMatches("x*", "ab"), ElementsAre("0:", "1:", "2:"));
  EXPECT_THAT(AllMatches("b*", "ab"), ElementsAre("0:", "1:b", "2:"));
  EXPECT_THAT(Warnings(), ElementsAre());
}

TEST_F(RegexpNextMatchTest, NeedsASuccessfulMatch) {
  Regexp re("a");
  EXPECT_FALSE(re.NextMatch());
  EXPECT_FALSE(re.Match("b"));
  EXPECT_FALSE(re.NextMatch());
  ASSERT_TRUE(re.Match("a"));
  EXPECT_FALSE(re.NextMatch());  // nothing further: no error
  EXPECT_THAT(Warnings(), ElementsAre("Error in NextMatch", "Error in NextMatch"));
}

}  // namespace
