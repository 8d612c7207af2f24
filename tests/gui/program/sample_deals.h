// The deals of a deal file as the scenarios expect to see them dealt, read here on their
// own (not through the program's reader) so that the program's results are checked
// against an independent reading.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace program_test {

struct SampleDeal {
  // Card codes 1..52 of North, East, South and West in file order (West: the codes the
  // others do not hold, ascending).
  std::array<std::array<int, 13>, 4> hands{};
};

// The deals of a ".bri" (128-byte records) or ".dup" (156-byte records) file.
std::vector<SampleDeal> ReadDeals(const std::string& path);

// The 52 pocket digits of a deal for sort order 0 (NESW), 1 (NEWS) or 2 (SWEN).
std::string PocketString(const SampleDeal& deal, int sort_order);

// One hand's rank letters of one suit (0 spades .. 3 clubs) in the hand's order; "-" for none.
std::string SuitLine(const SampleDeal& deal, int hand, int suit);

}  // namespace program_test
