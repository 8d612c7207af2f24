#include "app/viewer/suit_lines.h"

#include "app/dealfiles/dealfiles.h"

std::array<CString, 4> SuitLines(const t_deal& deal, Hand hand) {
  std::array<CString, 4> lines;
  for (int position = 0; position < kCardsPerHand; ++position) {
    const int code = deal.cards[hand * kCardsPerHand + position];
    if (code < 1 || code > kCardsPerDeal) continue;
    // The card's name is its suit letter followed by its rank letter.
    lines[static_cast<std::size_t>((code - 1) / kCardsPerHand)] += CardName(code - 1)[1];
  }
  for (CString& line : lines)
    if (line.IsEmpty()) line = "-";
  return lines;
}
