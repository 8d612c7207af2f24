// t_deal: one deal as the program holds it, the one definition for every page and the
// deal viewer. Deals live by value in a std::vector<t_deal>, in file order.
#pragma once

#include "platform/types/wintypes.h"

// Card codes run from 1 to 52: suit = (code - 1) / 13 (0 spades, 1 hearts, 2 diamonds,
// 3 clubs), rank = (code - 1) % 13 (0 ace, 1 king, 2 queen, 3 jack, 4 ten ... 12 two).
// So 1 is the ace of spades, 13 the two of spades, 14 the ace of hearts, 52 the two of clubs.
constexpr int kCardsPerHand = 13;
constexpr int kHands = 4;
constexpr int kCardsPerDeal = kCardsPerHand * kHands;

// Hands in the order the deal holds them.
enum Hand : int { HandNorth = 0, HandEast = 1, HandSouth = 2, HandWest = 3 };

// The card codes of the four hands: North 0..12, East 13..25, South 26..38, West 39..51.
// A valid deal holds each code exactly once; the reader accepts no other.
struct t_deal {
  BYTE cards[kCardsPerDeal];
};

static_assert(sizeof(t_deal) == kCardsPerDeal, "t_deal is 52 bytes");
