/*
 * Gives each card code a two-letter name from a table built once, and writes deals to the debug
 * log using those names.
 */
#include <vector>

#include "app/dealfiles/dealfiles.h"
#include "common/log/log.h"

namespace {

// Every name CardName can give, built once: constant texts that no later call overwrites.
struct CardNames {
  char names[kCardsPerDeal][3];
  CardNames() {
    static const char kSuits[] = "SHRK";
    static const char kRanks[] = "AKQJT98765432";
    for (int index = 0; index < kCardsPerDeal; ++index) {
      // Example: index 14 gives suit 14 / 13 = 1, which is 'H', and rank 14 % 13 = 1, which is
      // 'K', so the name is "HK".
      names[index][0] = kSuits[index / kCardsPerHand];
      names[index][1] = kRanks[index % kCardsPerHand];
      names[index][2] = '\0';
    }
  }
};

}  // namespace

const char* CardName(int index) {
  static const CardNames kNames;
  // The joker's index lies one past the end of the table, so it is answered before the table is
  // used.
  if (index == kCardsPerDeal) return "Jo";
  if (index < 0 || index > kCardsPerDeal) return "??";
  return kNames.names[index];
}

void DumpDeals(std::vector<t_deal> deals) {
  for (const t_deal& deal : deals) {
    for (unsigned position = 0; position < kCardsPerDeal; ++position) {
      LOG_D("%u %s\n", position, CardName(deal.cards[position] - 1));
    }
  }
  LOG_D("Contains %i deals\n", static_cast<int>(deals.size()));
}
