// Deal files of shuffled deals for samples, tests and benchmarks. Written on its own, from
// the file format alone, so that the program's reader is checked against an outside writer.
// Deterministic: the same count and seed give the same bytes on every machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace makedeals {

// Card codes 1..52 of North, East, South and West, 13 each, every hand in ascending order.
using Deal = std::array<int, 52>;

constexpr std::size_t kBriRecordSize = 128;
constexpr std::size_t kDupRecordSize = 156;

// count deals, each a shuffle of the 52 cards drawn from seed.
std::vector<Deal> ShuffledDeals(int count, std::uint64_t seed);

// One record per deal: North, East and South as two decimal digits per card ("01".."52"),
// the rest of the record (West is not stored) blanks.
std::string EncodeRecords(const std::vector<Deal>& deals, std::size_t recordSize);

// The record size for a file name: ".bri" or ".dup" at its end (any case); 0 for neither.
std::size_t RecordSizeFor(const std::string& fileName);

// The sample files in app/samples and how they are made ("makedeals --samples app/samples";
// a unit test checks that the committed files are still exactly these).
struct SampleFile {
  const char* name;
  int count;
  std::uint64_t seed;
};
constexpr SampleFile kSampleFiles[] = {{"sample.bri", 3, 1}, {"sample.dup", 4, 2}};

// The bytes of a sample file.
std::string SampleBytes(const SampleFile& sample);

}  // namespace makedeals
