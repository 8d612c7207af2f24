// Card names and the trace dump of a deal list.
#include <string>

#include "dealfile_fixture.h"

namespace {

TEST(CardName, NamesEveryCodeTheJokerAndNothingElse) {
  const struct {
    int index;
    const char* name;
  } cases[] = {{0, "SA"}, {1, "SK"}, {4, "ST"}, {12, "S2"}, {13, "HA"}, {26, "RA"}, {38, "R2"},
               {39, "KA"}, {51, "K2"}, {52, "Jo"}, {-1, "??"}, {53, "??"}, {255, "??"}};
  for (const auto& c : cases) EXPECT_STREQ(CardName(c.index), c.name) << c.index;
}

// Later calls must not overwrite an earlier result.
TEST(CardName, ANameStaysValidAfterLaterCalls) {
  const char* first = CardName(0);
  CardName(51);
  CardName(-7);
  EXPECT_STREQ(first, "SA");
}

TEST_F(DealFileTest, DumpDealsTracesEveryCardAndTheCount) {
  std::vector<t_deal> deals(2);
  // Cards are stored from 52 down to 1. The dump names stored value v by code v - 1, so position 0
  // prints "K2" and position 51 prints "SA".
  for (int i = 0; i < kCardsPerDeal; ++i) deals[0].cards[i] = deals[1].cards[i] = static_cast<BYTE>(kCardsPerDeal - i);
  DumpDeals(deals);
  // One entry per card of each deal, plus the final count entry.
  ASSERT_EQ(s_entries.size(), 2u * kCardsPerDeal + 1);
  EXPECT_EQ(s_entries[0], "D 0 K2\n");
  EXPECT_EQ(s_entries[51], "D 51 SA\n");
  EXPECT_EQ(s_entries.back(), "D Contains 2 deals\n");
}

}  // namespace
