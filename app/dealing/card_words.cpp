/*
 * Rewrites a card named in the machine's reply as words, using the groups of the regular
 * expression.
 */
#include "app/dealing/card_words.h"

#include <cstring>

#include "common/regexp/regexp.h"

namespace {

const char* RankWords(const char* rank) {
  if (std::strcmp(rank, "K") == 0) return "King ";
  if (std::strcmp(rank, "D") == 0) return "Queen ";
  if (std::strcmp(rank, "B") == 0) return "Knight ";
  if (std::strcmp(rank, "1") == 0) return "Ace ";
  return nullptr;
}

const char* SuitWords(char suit) {
  switch (suit) {
    case 'S': return "of Spades";
    case 'H': return "of Hearts";
    case 'R': return "of Diamonds";
    default: return "of Clubs";  // 'K', the pattern's only other suit letter
  }
}

}  // namespace

CString ReplyCardInWords(const char* reply) {
  if (reply == nullptr) return CString();
  Regexp pattern(kCardReplyPattern);
  // When nothing matches, the reply comes back as its own text.
  if (!pattern.Match(reply)) return CString(reply);
  char suit[4];
  char rank[4];
  // Group 1 gives the suit letter and group 2 the rank text.
  pattern.Substitute("\\1", suit, -1);
  pattern.Substitute("\\2", rank, -1);
  CString words;
  if (const char* named = RankWords(rank)) {
    words = named;
  } else {
    // A numeric rank is kept as written, so "S7 already read in" becomes "7 of Spades".
    words = rank;
    words += " ";
  }
  words += SuitWords(suit[0]);
  return words;
}
