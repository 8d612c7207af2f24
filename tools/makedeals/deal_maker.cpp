/*
 * Builds deal files without randomness from the platform. Random draws a fixed sequence from a
 * 64-bit seed. ShuffledDeals shuffles the cards with it and sorts each hand, and EncodeRecords
 * turns deals into fixed-size text records. RecordSizeFor picks the record size from the file
 * name, and SampleBytes chains all three for one sample entry.
 */
#include "tools/makedeals/deal_maker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace makedeals {

namespace {

// splitmix64: a fixed, portable sequence (the standard distributions are not portable).
class Random {
 public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    // Each call moves the state on by a fixed step and mixes it, so the output depends only on the
    // seed and the number of calls.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // n must be positive; the result lies in 0..n-1.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t m_state;
};

bool EndsWith(std::string text, const std::string& tail) {
  // Lower-cases a copy, so "DEALS.BRI" matches ".bri".
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<Deal> ShuffledDeals(int count, std::uint64_t seed) {
  Random random(seed);
  std::vector<Deal> deals;
  for (int n = 0; n < count; ++n) {
    Deal deal;
    for (int i = 0; i < 52; ++i) deal[i] = i + 1;
    // Each position from the end is swapped with a random position at or before it, so every card
    // ends up in a random place.
    for (int i = 51; i > 0; --i) std::swap(deal[i], deal[random.Below(i + 1)]);
    for (int hand = 0; hand < 4; ++hand) std::sort(deal.begin() + hand * 13, deal.begin() + hand * 13 + 13);
    deals.push_back(deal);
  }
  return deals;
}

std::string EncodeRecords(const std::vector<Deal>& deals, std::size_t recordSize) {
  std::string bytes;
  for (const Deal& deal : deals) {
    std::string record(recordSize, ' ');
    // Only the first 39 cards (North, East, South) are written, 78 bytes, so recordSize must be at
    // least 78; both known sizes are.
    for (int position = 0; position < 39; ++position) {
      char digits[3];
      // Card 7 becomes "07"; the buffer holds the two digits plus the terminating zero.
      std::snprintf(digits, sizeof digits, "%02d", deal[position]);
      record[2 * position] = digits[0];
      record[2 * position + 1] = digits[1];
    }
    bytes += record;
  }
  return bytes;
}

std::size_t RecordSizeFor(const std::string& fileName) {
  if (EndsWith(fileName, ".bri")) return kBriRecordSize;
  if (EndsWith(fileName, ".dup")) return kDupRecordSize;
  return 0;
}

std::string SampleBytes(const SampleFile& sample) {
  return EncodeRecords(ShuffledDeals(sample.count, sample.seed), RecordSizeFor(sample.name));
}

}  // namespace makedeals
