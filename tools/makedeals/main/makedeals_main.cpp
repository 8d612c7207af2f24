// makedeals FILE COUNT [SEED]   writes COUNT shuffled deals to FILE (".bri" or ".dup")
// makedeals --samples DIR       writes the program's sample files into DIR (app/samples)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/makedeals/deal_maker.h"

namespace {

// The most deals one run accepts.
constexpr long kMaxCount = 100000;

int Usage() {
  std::fprintf(stderr, "usage: makedeals FILE.bri|FILE.dup COUNT [SEED]\n       makedeals --samples DIR\n");
  return 2;
}

bool ParseNumber(const char* text, long max, long* value) {
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  // Rejects an empty argument (end stays at text), trailing characters, negatives and values above
  // max.
  return end != text && *end == '\0' && *value >= 0 && *value <= max;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  // The file is truncated first, and it is closed before the check so that a failure while
  // flushing also counts.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "makedeals: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the general form, so "--samples" is never taken for a file name.
  if (argc == 3 && std::string(argv[1]) == "--samples") {
    for (const makedeals::SampleFile& sample : makedeals::kSampleFiles) {
      if (!WriteFile(std::string(argv[2]) + "/" + sample.name, makedeals::SampleBytes(sample))) return 1;
    }
    return 0;
  }
  if (argc != 3 && argc != 4) return Usage();
  const std::size_t recordSize = makedeals::RecordSizeFor(argv[1]);
  long count = 0;
  // Without a SEED the deals use seed 1.
  long seed = 1;
  if (recordSize == 0 || !ParseNumber(argv[2], kMaxCount, &count)) return Usage();
  if (argc == 4 && !ParseNumber(argv[3], 0x7FFFFFFF, &seed)) return Usage();
  const auto deals = makedeals::ShuffledDeals(static_cast<int>(count), static_cast<std::uint64_t>(seed));
  // Exit codes: 0 on success, 1 when a file cannot be written, 2 (from Usage) for a wrong command
  // line.
  return WriteFile(argv[1], makedeals::EncodeRecords(deals, recordSize)) ? 0 : 1;
}
