// The sort orders' pockets and the pocket string sent with "SORT".
#include "app/dealing/pocket_string.h"

#include <cstring>
#include <string>

#include "unit/dealfiles/log_entries.h"

namespace {

// North holds the spades, East the hearts, South the diamonds, West the clubs.
t_deal SuitsDeal() {
  t_deal deal{};
  for (int i = 0; i < kCardsPerDeal; ++i) deal.cards[i] = static_cast<BYTE>(i + 1);
  return deal;
}

std::string Blocks(const char* digits) {
  std::string text;
  for (const char* d = digits; *d; ++d) text += std::string(kCardsPerHand, *d);
  return text;
}

TEST_F(LogEntriesTest, PocketStringForEachSortOrder) {
  const struct {
    int order;
    const char* name;
    std::string pockets;  // spades, hearts, diamonds, clubs = North, East, South, West
  } cases[] = {
      {0, "NESW", Blocks("4321")},  // North in pocket 4, West in pocket 1
      {1, "NEWS", Blocks("4312")},
      {2, "SWEN", Blocks("1243")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_sortorder* order = GetSortOrder(c.order);
    ASSERT_NE(order, nullptr);
    EXPECT_STREQ(order->name, c.name);
    char pockets[kPocketStringLength + 1];
    EXPECT_TRUE(BuildPocketString(SuitsDeal(), *order, pockets));
    EXPECT_EQ(std::string(pockets), c.pockets);
  }
  EXPECT_EQ(GetSortOrder(-1), nullptr);
  EXPECT_EQ(GetSortOrder(3), nullptr);
  EXPECT_TRUE(s_entries.empty());
}

// The name lists the hands of pockets 4, 3, 2, 1 (and so the grid headers left to right).
TEST(SortOrder, NameAgreesWithThePockets) {
  const char kHandLetters[] = "NESW";
  for (int i = 0; i < 3; ++i) {
    const t_sortorder* order = GetSortOrder(i);
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(std::strlen(order->name), 4u);
    for (int pocket = 1; pocket <= kPockets; ++pocket) {
      EXPECT_EQ(order->name[kPockets - pocket], kHandLetters[order->pocketHand[pocket - 1]]) << order->name << pocket;
    }
  }
}

TEST_F(LogEntriesTest, ACorruptDealGetsNoPocketString) {
  const struct {
    const char* what;
    int position;
    BYTE code;
    const char* entry;  // written while filling, or null
  } cases[] = {
      {"card 0 in North", 0, 0, "D BUG\n"},
      {"card 53 in West", 51, 53, "D BUG\n"},
      {"a card twice, one missing", 20, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s_entries.clear();
    t_deal deal = SuitsDeal();
    deal.cards[c.position] = c.code;
    for (int order = 0; order < 3; ++order) {
      char pockets[kPocketStringLength + 1];
      EXPECT_FALSE(BuildPocketString(deal, *GetSortOrder(order), pockets));
      EXPECT_EQ(std::strlen(pockets), static_cast<std::size_t>(kPocketStringLength));
      EXPECT_NE(std::strchr(pockets, '0'), nullptr);
    }
    EXPECT_EQ(Count("D BUG\n"), c.entry ? 3 : 0);
  }
}

}  // namespace
