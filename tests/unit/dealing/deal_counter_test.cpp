// The counter's deal and copy for both deal orders, and the range the page may deal from.
#include "app/dealing/deal_counter.h"

#include <climits>
#include <string>
#include <vector>

#include "unit/dealfiles/log_entries.h"

namespace {

// File deals (1-based) and copies (1-based) over k = 1 .. D x C.
std::string Walk(int dealOrder, int start, int number, int copies) {
  std::string walk;
  for (int k = 1; k <= DealCounterTotal(number, copies); ++k) {
    int index = -1;
    int copy = -1;
    EXPECT_TRUE(GetCounterDeal(dealOrder, k, start, number, copies, &index, &copy)) << k;
    walk += std::to_string(index + 1) + "/" + std::to_string(copy + 1) + " ";
  }
  return walk;
}

TEST_F(LogEntriesTest, BothDealOrdersWalkTheRange) {
  EXPECT_EQ(Walk(1, 5, 3, 2), "5/1 6/1 7/1 5/2 6/2 7/2 ");
  EXPECT_EQ(Walk(7, 5, 3, 2), "5/1 6/1 7/1 5/2 6/2 7/2 ");  // any non-zero order
  EXPECT_EQ(Count("D D1,D1...\n"), 0);
  EXPECT_EQ(Walk(kDealOrderEachDealInARow, 5, 3, 2), "5/1 5/2 6/1 6/2 7/1 7/2 ");
  EXPECT_EQ(Count("D D1,D1...\n"), 6);
  EXPECT_EQ(Walk(0, 1, 1, 1), "1/1 ");
  EXPECT_EQ(Walk(1, 2, 4, 1), "2/1 3/1 4/1 5/1 ");
  EXPECT_EQ(Walk(0, 2, 1, 3), "2/1 2/2 2/3 ");
}

TEST_F(LogEntriesTest, NoDealForAnUnsetRangeOrACounterOutsideIt) {
  const struct {
    int counter, start, number, copies;
  } cases[] = {
      {1, 5, 3, -1},  // copies edit empty
      {1, 5, 3, 0},   // copies "0": no division by zero
      {1, 5, 0, 2},   {1, 5, -1, 2}, {1, 0, 3, 2}, {1, -1, 3, 2},
      {0, 5, 3, 2},   {7, 5, 3, 2},  // k outside 1 .. D x C
      {1, INT_MAX, 2, 1},            // the range's end does not fit an int
      {1, 1, INT_MAX, 2},            // nor does D x C
  };
  for (int order : {0, 1}) {
    for (const auto& c : cases) {
      int index = -1;
      int copy = -1;
      EXPECT_FALSE(GetCounterDeal(order, c.counter, c.start, c.number, c.copies, &index, &copy))
          << "order " << order << " k " << c.counter << " S " << c.start << " D " << c.number << " C " << c.copies;
      EXPECT_EQ(index, 0);
      EXPECT_EQ(copy, 0);
    }
  }
}

TEST_F(LogEntriesTest, RangeTotalsAndUsableRanges) {
  EXPECT_EQ(DealCounterTotal(3, 2), 6);
  EXPECT_EQ(DealCounterTotal(999, 999), 998001);
  EXPECT_EQ(DealCounterTotal(0, 2), 0);
  EXPECT_EQ(DealCounterTotal(3, -1), 0);
  EXPECT_EQ(DealCounterTotal(INT_MAX, 2), 0);

  const struct {
    int start, number, copies;
    std::size_t inFile;
    BOOL usable;
  } cases[] = {
      {5, 3, 2, 7, TRUE},    {5, 3, 2, 8, TRUE},  {5, 3, 2, 6, FALSE},  // the last deal must be in the file
      {1, 24, 1, 24, TRUE},  {1, 25, 1, 24, FALSE}, {20, 10, 1, 24, FALSE},
      {5, 10, 1, 24, TRUE},  {24, 1, 1, 24, TRUE},  {25, 1, 1, 24, FALSE},
      {1, 1, 1, 0, FALSE},   {0, 3, 2, 24, FALSE}, {1, 0, 2, 24, FALSE}, {1, 3, 0, 24, FALSE}, {1, 3, -1, 24, FALSE},
      {INT_MAX, INT_MAX, 1, 24, FALSE}, {1, INT_MAX, 2, static_cast<std::size_t>(INT_MAX), FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDealRangeUsable(c.start, c.number, c.copies, c.inFile), c.usable)
        << "S " << c.start << " D " << c.number << " C " << c.copies << " in file " << c.inFile;
  }
}

// Whatever the order, a usable range only ever names deals inside the file.
TEST_F(LogEntriesTest, AUsableRangeNeverNamesADealBeyondTheFile) {
  constexpr std::size_t kInFile = 6;
  for (int start = 0; start <= 8; ++start) {
    for (int number = -1; number <= 8; ++number) {
      for (int copies = -1; copies <= 3; ++copies) {
        if (!IsDealRangeUsable(start, number, copies, kInFile)) continue;
        for (int order : {0, 1}) {
          for (int k = 1; k <= DealCounterTotal(number, copies); ++k) {
            int index = -1;
            int copy = -1;
            ASSERT_TRUE(GetCounterDeal(order, k, start, number, copies, &index, &copy));
            ASSERT_GE(index, start - 1);
            ASSERT_LT(index, static_cast<int>(kInFile));
            ASSERT_LT(copy, copies);
          }
        }
      }
    }
  }
}

}  // namespace
