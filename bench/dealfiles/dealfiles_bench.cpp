// Reading and validating a ".bri" file of 10,000 deals (1.28 MB), the whole path the
// pages take: existence, size, format, one read, every record. Target: at most 10 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/dealfiles/dealfiles.h"
#include "common/log/log.h"
#include "platform/afx/cstring.h"
#include "tools/makedeals/deal_maker.h"

namespace {

constexpr int kDeals = 10000;

class DealFile {
 public:
  DealFile() {
    char pattern[] = "/tmp/dealfiles-bench-XXXXXX";
    if (mkdtemp(pattern)) m_dir = pattern;
    m_path = m_dir + "/deals.bri";
    const std::string bytes =
        makedeals::EncodeRecords(makedeals::ShuffledDeals(kDeals, 2024), makedeals::kBriRecordSize);
    std::ofstream(m_path, std::ios::binary) << bytes;
  }
  ~DealFile() {
    std::remove(m_path.c_str());
    rmdir(m_dir.c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_dir = "/tmp";
  std::string m_path;
};

void ReadBri10000(benchmark::State& state) {
  LogSetFlags(0x20, 0x22);  // the reader's entries go nowhere near a console
  static const DealFile file;
  const CString path(file.Path().c_str());
  std::vector<t_deal> deals;
  for (auto _ : state) {
    if (!ReadDealFile(path, &deals) || deals.size() != kDeals) {
      state.SkipWithError("the file was not read");
      break;
    }
    benchmark::DoNotOptimize(deals.data());
  }
  state.SetItemsProcessed(state.iterations() * kDeals);
  state.SetBytesProcessed(state.iterations() * kDeals * static_cast<int64_t>(kBriRecordSize));
}
BENCHMARK(ReadBri10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
