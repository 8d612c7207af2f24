// The dealing position of the deal-menu page. The range is D deals starting at file deal S
// (1-based), each dealt C times; the page's counter k runs from 1 to D x C and maps to a
// deal of the file and a copy by the deal order. The page shows a position and starts a
// deal only while IsDealRangeUsable holds, so that no deal beyond the file is shown or
// sent and nothing divides by zero.
#pragma once

#include <cstddef>

#include "platform/types/wintypes.h"

// DealOrder 0, "D1,D1,D1": each deal C times in a row. Any other value, "D1,D2,D3": every
// deal of the range once, then the next copy.
constexpr int kDealOrderEachDealInARow = 0;

// D x C, the number of counter positions; 0 while D or C is below 1 or the product does
// not fit an int.
int DealCounterTotal(int numberOfDeals, int copies);

// The deal and the copy at counter position k (dealCounter):
//   DealOrder non-zero: deal index = (k - 1) mod D + S - 1, copy = (k - 1) div D;
//   DealOrder 0:        deal index = (k - 1) div C + S - 1, copy = (k - 1) mod C,
//                       with a 'D' entry "D1,D1...\n".
// The deal index is 0-based in the file, the copy 0-based. FALSE, with both set to 0, when
// S, D or C is below 1, the range runs past the largest int, or k lies outside 1..D x C.
// Whether the deal lies in the file is IsDealRangeUsable's question.
BOOL GetCounterDeal(int dealOrder, int dealCounter, int startDeal, int numberOfDeals, int copies, int* dealIndex,
                    int* copy);

// TRUE when S, D and C are all at least 1, D x C fits an int, and deals S to S + D - 1
// all lie in a file of dealsInFile deals. While it is FALSE the page shows "--", keeps
// Start disabled and drops every start request (Start button, machine button or tray).
BOOL IsDealRangeUsable(int startDeal, int numberOfDeals, int copies, std::size_t dealsInFile);
