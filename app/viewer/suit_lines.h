// One hand of a deal as four lines of rank letters, the way the program shows hands.
#pragma once

#include <array>

#include "app/dealfiles/deal.h"
#include "platform/afx/cstring.h"

// Spades, hearts, diamonds and clubs: the hand's rank letters ("A" ... "2") in the order
// the deal holds its cards, "-" for a suit the hand is void in. A card code outside 1..52
// is skipped.
std::array<CString, 4> SuitLines(const t_deal& deal, Hand hand);
