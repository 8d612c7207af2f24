// The sort orders and the 52-character pocket string sent to the machine as "SORT %s".
// A sort order decides which hand goes into which of the machine's four pockets; its name
// lists the hands of pockets 4, 3, 2 and 1 in that order, and the just-dealt grid shows the
// pockets in the same order from left to right, so the grid's headers are the name's letters.
//
//   SortOrder  name    pocket 1  pocket 2  pocket 3  pocket 4
//   0          "NESW"  West      South     East      North
//   1          "NEWS"  South     West      East      North
//   2          "SWEN"  North     East      West      South
#pragma once

#include "app/dealfiles/deal.h"
#include "platform/types/wintypes.h"

constexpr int kPockets = 4;
constexpr int kPocketStringLength = kCardsPerDeal;

struct t_sortorder {
  const char* name;           // hands of pockets 4, 3, 2, 1; the summary line, "SORTING %s\n" and the headers
  Hand pocketHand[kPockets];  // the hand that goes into pockets 1, 2, 3, 4
};

// The sort order of SortOrder 0, 1 or 2; null for any other value. The page ends the
// program on such a value when it is shown, and must not deal with one.
const t_sortorder* GetSortOrder(int sortOrder);

// The pocket string of a deal: character c - 1 holds the digit of the pocket ('1'..'4')
// into which card c goes, then a NUL. Characters no card reaches stay '0'. A card code
// outside 1..52 writes a 'D' entry "BUG\n" and stops the filling. TRUE when every
// character got a pocket; FALSE for a corrupt deal, which the page must not send.
BOOL BuildPocketString(const t_deal& deal, const t_sortorder& order, char (&pockets)[kPocketStringLength + 1]);
