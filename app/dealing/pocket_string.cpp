/*
 * Holds the three sort orders and turns a deal into the machine's pocket string: each card code of
 * a hand indexes the string and receives the digit of that hand's pocket.
 */
#include "app/dealing/pocket_string.h"

#include <cstring>

#include "common/log/log.h"

namespace {

const t_sortorder kSortOrders[] = {
    {"NESW", {HandWest, HandSouth, HandEast, HandNorth}},
    {"NEWS", {HandSouth, HandWest, HandEast, HandNorth}},
    {"SWEN", {HandNorth, HandEast, HandWest, HandSouth}},
};

// Fills the pockets' digits; false at the first card code outside 1..52.
bool FillPockets(const t_deal& deal, const t_sortorder& order, char* pockets) {
  for (int pocket = 1; pocket <= kPockets; ++pocket) {
    // Hands lie one after another in deal.cards, so a pocket's hand starts at its hand number
    // times kCardsPerHand.
    const BYTE* hand = deal.cards + order.pocketHand[pocket - 1] * kCardsPerHand;
    for (int i = 0; i < kCardsPerHand; ++i) {
      const int code = hand[i];
      if (code < 1 || code > kCardsPerDeal) return false;
      pockets[code - 1] = static_cast<char>('0' + pocket);
    }
  }
  return true;
}

}  // namespace

const t_sortorder* GetSortOrder(int sortOrder) {
  if (sortOrder < 0 || sortOrder >= static_cast<int>(sizeof kSortOrders / sizeof kSortOrders[0])) return nullptr;
  return &kSortOrders[sortOrder];
}

BOOL BuildPocketString(const t_deal& deal, const t_sortorder& order, char (&pockets)[kPocketStringLength + 1]) {
  // Pre-filling with '0' lets the memchr check find any card position that no hand reached,
  // including after an early stop on a bad code.
  std::memset(pockets, '0', kPocketStringLength);
  pockets[kPocketStringLength] = '\0';
  if (!FillPockets(deal, order, pockets)) LOG_D("BUG\n");
  return std::memchr(pockets, '0', kPocketStringLength) == nullptr ? TRUE : FALSE;
}
