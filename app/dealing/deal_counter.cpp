/*
 * Maps the page's counter to a file deal and copy, and checks the range against the file; both
 * lean on DealCounterTotal to reject zero or overflowing counts.
 */
#include "app/dealing/deal_counter.h"

#include <climits>

#include "common/log/log.h"

int DealCounterTotal(int numberOfDeals, int copies) {
  if (numberOfDeals < 1 || copies < 1) return 0;
  const long long total = static_cast<long long>(numberOfDeals) * copies;
  return total > INT_MAX ? 0 : static_cast<int>(total);
}

BOOL GetCounterDeal(int dealOrder, int dealCounter, int startDeal, int numberOfDeals, int copies, int* dealIndex,
                    int* copy) {
  *dealIndex = 0;
  *copy = 0;
  const int total = DealCounterTotal(numberOfDeals, copies);
  if (startDeal < 1 || total == 0 || dealCounter < 1 || dealCounter > total) return FALSE;
  // This keeps the largest deal index, S + D - 2, within an int.
  if (static_cast<long long>(startDeal) + numberOfDeals - 1 > INT_MAX) return FALSE;
  const int step = dealCounter - 1;
  // For example, with S = 5, D = 3, C = 2 and k = 4 (step 3), a non-zero order gives index 4, copy
  // 1, and order 0 gives index 5, copy 1.
  if (dealOrder != kDealOrderEachDealInARow) {
    *dealIndex = step % numberOfDeals + startDeal - 1;
    *copy = step / numberOfDeals;
  } else {
    LOG_D("D1,D1...\n");
    *dealIndex = step / copies + startDeal - 1;
    *copy = step % copies;
  }
  return TRUE;
}

BOOL IsDealRangeUsable(int startDeal, int numberOfDeals, int copies, std::size_t dealsInFile) {
  if (startDeal < 1 || DealCounterTotal(numberOfDeals, copies) == 0) return FALSE;
  // Computed in unsigned long long, so S + D - 1 cannot overflow before it is compared with the
  // size_t count.
  const unsigned long long last = static_cast<unsigned long long>(startDeal) + numberOfDeals - 1;
  return last <= dealsInFile ? TRUE : FALSE;
}
