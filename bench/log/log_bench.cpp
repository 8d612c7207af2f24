// Memory of a logging process: after starting the log and writing 1,000 entries (half of
// them trace entries into the ring of about 11 MB), the resident size must stay under
// 20 MB, because the ring's storage is only committed where entries were written. The figure is
// the rss_mb counter; a run above the limit is reported as an error. Also times a
// statement to the file and a trace statement.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/log/log.h"

namespace {

constexpr double kLimitMb = 20.0;

double ResidentMb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1.0;
  char line[256];
  double kb = -1.0;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
  }
  std::fclose(status);
  return kb / 1024.0;
}

// The log's scratch directory, removed when the program ends.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char pattern[] = "/tmp/tavelon-log-bench-XXXXXX";
    path = mkdtemp(pattern) ? pattern : "";
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

void StartLog() {
  static bool started = false;
  if (started) return;
  started = true;
  static ScratchDir dir;
  static std::string path = dir.path + "/Tavelon.txt";
  LogSetFileName(path.c_str());
  LogSetMaxSize(10485760);
  LogSetFlags(0x20, 0x20);  // no console
  LogInit(16);
}

void BM_ResidentAfterThousandEntries(benchmark::State& state) {
  StartLog();
  double mb = 0.0;
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) {
      LOG_I("Entry %d of the memory run\n", i);
      LOG_T("Trace %d of the memory run\n", i);
    }
    mb = ResidentMb();
  }
  state.counters["rss_mb"] = mb;
  if (mb < 0 || mb >= kLimitMb) state.SkipWithError("resident size at or above 20 MB");
}
BENCHMARK(BM_ResidentAfterThousandEntries)->Iterations(1);

void BM_FileStatement(benchmark::State& state) {
  StartLog();
  for (auto _ : state) LOG_I("Ping ok %d\n", 42);
}
BENCHMARK(BM_FileStatement);

void BM_TraceStatement(benchmark::State& state) {
  StartLog();
  for (auto _ : state) LOG_T("State %d\n", 7);
}
BENCHMARK(BM_TraceStatement);

}  // namespace

BENCHMARK_MAIN();
