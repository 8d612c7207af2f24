// Regexp against std::regex (ECMAScript) on the patterns the program uses: compiling the
// pattern, and searching the subjects it meets (matching and not) with sub-matches.
#include <benchmark/benchmark.h>

#include <regex>

#include "common/log/log.h"
#include "common/regexp/regexp.h"

namespace {

// One pattern with the subjects searched against it on each pass.
struct Workload {
  const char* pattern;
  std::vector<const char*> subjects;
};

const Workload kDevicePath = {
    "^(.+#vid_[0-9A-Fa-f]+&pid_[0-9A-Fa-f]+)#([0-9A-Fa-f.*_:]+)#(.+)",
    {
        "\\\\?\\usb#vid_04d8&pid_0053#0001#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
        "\\\\?\\usb#vid_1a2b&pid_00ff#A1:2.3_4#{a5dcbf10-6530-11d2-901f-00c04fb951ed}",
        "\\\\?\\hid#vid_046d&pid_c52b&mi_00#7&2bbd8d8b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
        "\\\\?\\usb#root_hub#4&1b2f4e1c&0#{f18a0e88-c30c-11d0-8815-00a0c906bed8}",
    }};

// The first two subjects contain a match and the last two do not, so both outcomes are timed.
const Workload kCard = {
    "([SHRK])([KDB0-9]|10) (already read in .*)",
    {
        "S10 already read in deal 12",
        "Card HK already read in tray",
        "Tray empty, please insert the cards",
        "Sorting stopped: RD not read",
    }};

// The pattern is compiled inside the loop so that compilation is what gets timed; using the result
// keeps the work from being optimised away.
void OursCompile(benchmark::State& state, const Workload& w) {
  for (auto _ : state) {
    Regexp re(w.pattern);
    benchmark::DoNotOptimize(re.MatchStart());
  }
}

void StdCompile(benchmark::State& state, const Workload& w) {
  for (auto _ : state) {
    std::regex re(w.pattern, std::regex::ECMAScript);
    benchmark::DoNotOptimize(re.mark_count());
  }
}

// Compiled once before the loop, so only the searches are timed.
void OursSearch(benchmark::State& state, const Workload& w) {
  Regexp re(w.pattern);
  for (auto _ : state) {
    for (const char* subject : w.subjects) benchmark::DoNotOptimize(re.Match(subject));
  }
  // Items are counted per subject, so the rate reads as searches a second.
  state.SetItemsProcessed(state.iterations() * w.subjects.size());
}

void StdSearch(benchmark::State& state, const Workload& w) {
  const std::regex re(w.pattern, std::regex::ECMAScript);
  // One match object serves every search, as the searches come one after another.
  std::cmatch m;
  for (auto _ : state) {
    for (const char* subject : w.subjects) benchmark::DoNotOptimize(std::regex_search(subject, m, re));
  }
  state.SetItemsProcessed(state.iterations() * w.subjects.size());
}

// Each implementation sits next to its counterpart on the same workload, so the two are compared
// directly.
BENCHMARK_CAPTURE(OursCompile, device_path, kDevicePath);
BENCHMARK_CAPTURE(StdCompile, device_path, kDevicePath);
BENCHMARK_CAPTURE(OursCompile, card, kCard);
BENCHMARK_CAPTURE(StdCompile, card, kCard);
BENCHMARK_CAPTURE(OursSearch, device_path, kDevicePath);
BENCHMARK_CAPTURE(StdSearch, device_path, kDevicePath);
BENCHMARK_CAPTURE(OursSearch, card, kCard);
BENCHMARK_CAPTURE(StdSearch, card, kCard);

}  // namespace

// Supplies `main`, which runs every registered benchmark.
BENCHMARK_MAIN();
