// A card named in a failed sort's reply, in words.
#include "app/dealing/card_words.h"

#include <gtest/gtest.h>

namespace {

TEST(CardWords, ACardInTheReplyBecomesWords) {
  const struct {
    const char* reply;
    const char* shown;
  } cases[] = {
      {"S10 already read in pocket 2", "10 of Spades"},
      {"HK already read in tray", "King of Hearts"},
      {"RD already read in deal 4", "Queen of Diamonds"},
      {"KB already read in 3", "Knight of Clubs"},
      {"S1 already read in 1", "Ace of Spades"},
      {"H7 already read in x", "7 of Hearts"},
      {"R0 already read in x", "0 of Diamonds"},
      {"KK already read in pocket 1", "King of Clubs"},
      {"Card S2 already read in pocket 3", "2 of Spades"},  // the whole text is replaced
      // No card in the pattern: the text stays.
      {"Tray empty", "Tray empty"},
      {"S10 read twice", "S10 read twice"},
      {"S11 already read in 1", "S11 already read in 1"},
      {"X10 already read in 1", "X10 already read in 1"},
      {"s10 already read in 1", "s10 already read in 1"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(ReplyCardInWords(c.reply), c.shown) << c.reply;
  EXPECT_STREQ(ReplyCardInWords(nullptr), "");
}

}  // namespace
