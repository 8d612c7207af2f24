#include "app/pages/split/split_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SplitRules, RemovalPromptNamesThePocketOnlyWhenTheWholeReplyMatches) {
  Regexp pattern(kRemovalPattern);
  struct Case {
    const char* text;  // what the command layer leaves after code 00
    int pocket;        // 0: no prompt
  };
  const Case cases[] = {
      {"Remove 13 cards from 2", 2},
      {"Remove 26 cards from 4 now", 4},
      {"Remove 07 cards from 1", 1},
      {"Done", 0},
      {"", 0},
      {"Remove 13 cards from 5", 0},
      {"Remove 7 cards from 2", 0},
      {"remove 13 cards from 2", 0},
      {"Remove 13 cards from", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int pocket = -1;
    EXPECT_EQ(MatchRemovalPrompt(pattern, c.text, &pocket), c.pocket != 0 ? TRUE : FALSE);
    if (c.pocket != 0) {
      EXPECT_EQ(pocket, c.pocket);
    }
  }
  int pocket = 0;
  EXPECT_FALSE(MatchRemovalPrompt(pattern, nullptr, &pocket));
  EXPECT_FALSE(MatchRemovalPrompt(pattern, "Remove 13 cards from 2", nullptr));
  const std::string longText(5000, 'x');
  EXPECT_FALSE(MatchRemovalPrompt(pattern, longText.c_str(), &pocket));
}

TEST(SplitRules, SplitCommandIsAcceptedOnCodeZeroOrABareSuccessStatus) {
  struct Case {
    int result;
    ReplyForm form;
    BOOL accepted;
  };
  const Case cases[] = {
      {0, ReplyFormCoded, TRUE},
      {90, ReplyFormBareStatus, TRUE},  // a status packet alone, saying accepted
      // An empty data reply, or one starting with a NUL byte, also leaves 90 and no text.
      {90, ReplyFormUncoded, FALSE},
      {90, ReplyFormNone, FALSE},   // the exchange failed or the machine refused
      {90, ReplyFormCoded, FALSE},  // the machine's own code 90
      {91, ReplyFormNone, FALSE},   // no machine
      {1, ReplyFormCoded, FALSE},
      {20, ReplyFormCoded, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << " form " << c.form);
    EXPECT_EQ(IsSplitCommandAccepted(c.result, c.form), c.accepted);
  }
}

TEST(SplitRules, StatQueryWaitsTheIntervalAcrossTheTickWrap) {
  struct Case {
    DWORD now;
    DWORD next;
    BOOL due;
  };
  const Case cases[] = {
      {0, 0, TRUE},                    // never asked yet
      {1000, 1100, FALSE},             // just asked
      {1099, 1100, FALSE},
      {1100, 1100, TRUE},
      {1500, 1100, TRUE},
      {0xFFFFFFF0u, 0x00000054u, FALSE},  // asked 16 ms before the wrap
      {0x00000054u, 0x00000054u, TRUE},
      {0x00000010u, 0xFFFFFFF0u, TRUE},   // deadline passed just before the wrap
      {0x90000000u, 0x00000064u, TRUE},   // a value left from weeks ago does not stall
      {0x00000064u, 0x90000000u, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.now << " " << c.next);
    EXPECT_EQ(IsStatQueryDue(c.now, c.next), c.due);
  }
}

}  // namespace
