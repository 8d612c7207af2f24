/*
 * Reads deal files straight from their bytes into card codes per hand, and turns a deal into the
 * machine's pocket digits or into one suit's rank letters. ReadDeals cuts the file into fixed-size
 * records, reads three hands of 13 two-digit decimal codes from each, and gives the fourth hand
 * the codes nobody holds. PocketString and SuitLine only read the hands array, so their output
 * rests on what ReadDeals built.
 */
#include "sample_deals.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace program_test {
namespace {

constexpr std::size_t kBriRecord = 128;
constexpr std::size_t kDupRecord = 156;
// Indexed by (code - 1) % 13, so codes 1, 14, 27 and 40 are all 'A'.
constexpr char kRanks[] = "AKQJT98765432";

// The hand in each pocket (1..4), by sort order; hands 0 North, 1 East, 2 South, 3 West.
constexpr int kPocketHands[3][4] = {{3, 2, 1, 0}, {2, 3, 1, 0}, {0, 1, 3, 2}};

}  // namespace

std::vector<SampleDeal> ReadDeals(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives no bytes, and the loop below then returns no deals.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Any path not ending exactly in ".dup", case included, is read with the 128-byte record size.
  const bool dup = path.size() >= 4 && path.compare(path.size() - 4, 4, ".dup") == 0;
  const std::size_t record = dup ? kDupRecord : kBriRecord;
  std::vector<SampleDeal> deals;
  // A trailing partial record is left unread.
  for (std::size_t at = 0; at + record <= bytes.size(); at += record) {
    SampleDeal deal;
    std::array<bool, 53> held{};
    for (int hand = 0; hand < 3; ++hand) {
      for (int card = 0; card < 13; ++card) {
        // Hand h, card c sits at offset h*26 + c*2; for example, hand 1, card 3 is 32 bytes into
        // the record.
        std::size_t pos = at + static_cast<std::size_t>(hand * 26 + card * 2);
        // Two ASCII digits such as "4" "7" give 4*10 + 7 = 47.
        int code = (bytes[pos] - '0') * 10 + (bytes[pos + 1] - '0');
        deal.hands[static_cast<std::size_t>(hand)][static_cast<std::size_t>(card)] = code;
        held[static_cast<std::size_t>(code)] = true;
      }
    }
    std::size_t west = 0;
    // West takes the codes not held, in ascending order, and stops at 13.
    for (int code = 1; code <= 52 && west < 13; ++code)
      if (!held[static_cast<std::size_t>(code)]) deal.hands[3][west++] = code;
    deals.push_back(deal);
  }
  return deals;
}

std::string PocketString(const SampleDeal& deal, int sort_order) {
  std::string pockets(52, '0');
  for (int pocket = 1; pocket <= 4; ++pocket) {
    // For example, sort order 1 puts hand 2 (South) in pocket 1, so every South code c writes '1'
    // at position c - 1.
    for (int code : deal.hands[static_cast<std::size_t>(kPocketHands[sort_order][pocket - 1])])
      pockets[static_cast<std::size_t>(code - 1)] = static_cast<char>('0' + pocket);
  }
  return pockets;
}

std::string SuitLine(const SampleDeal& deal, int hand, int suit) {
  std::string line;
  for (int code : deal.hands[static_cast<std::size_t>(hand)])
    if ((code - 1) / 13 == suit) line += kRanks[(code - 1) % 13];
  // A void suit shows as "-" rather than as an empty string.
  return line.empty() ? "-" : line;
}

}  // namespace program_test
