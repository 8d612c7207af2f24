// The cost of saving a setting against the cheapest durable way to store the same bytes,
// in one run: one value written through the settings store (as a page writes it) and a
// page's save of ten values, each against a bare write of the hive's new text to a
// temporary file, fsync and rename. The two are timed in turns, so that a disk that is
// busier at one moment than another weighs on both alike. The target is a ratio of the
// medians (store / bare) of at most 1.5; a run above it is reported as an error. The
// ratio against a bare write that also syncs the directory is shown as well.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mfcctrls/profile/hklm_profile.h"
#include "platform/afx/app_name.h"

namespace {

constexpr double kLimit = 1.5;

// The settings' scratch directory, removed when the program ends.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/tavelon-registry-bench-XXXXXX";
    path = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

const ScratchDir& Scratch() {
  static ScratchDir dir;
  return dir;
}

std::string HiveFile() { return Scratch().path + "/settings/local_machine.hive"; }

std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}

// A store over a hive that holds what the program keeps: every page's settings and the
// remembered window positions.
CHklmProfile& Store() {
  static CHklmProfile* store = [] {
    ::setenv("TAVELON_REGISTRY_DIR", (Scratch().path + "/settings").c_str(), 1);
    AfxSetAppName("Tavelon");
    auto* profile = new CHklmProfile;
    profile->SetRegistryKey("Tavelon");
    const char* numbers[] = {"CardBarcode", "DealOrder", "SortOrder", "stopcard", "buttonstart", "traystart",
                             "dealvisible", "justdealtvisible"};
    for (const char* entry : numbers) profile->WriteProfileInt("Parameters", entry, 1);
    profile->WriteProfileString("Parameters", "DealTool", "/usr/local/bin/dealer --print");
    profile->WriteProfileString("Parameters", "PrintTool", "/usr/local/bin/printer");
    profile->WriteProfileString("CardDistribution", "Filename", "/home/operator/deals/club-week-12.bri");
    profile->WriteProfileInt("CardDistribution", "StartDeal", 1);
    profile->WriteProfileInt("CardDistribution", "NumberOfDeal", 32);
    profile->WriteProfileString("DealMenu", "LastFile", "/home/operator/deals/club-week-12.bri");
    profile->WriteProfileString("DealMenu", "NumberOfCopies", "2");
    profile->WriteProfileInt("Split", "SplitCount", 0);
    for (UINT id : {102u, 1070u, 1072u, 1074u, 1076u, 1078u, 1080u, 1082u, 1084u}) {
      profile->WriteProfileInt("Windowspos", (std::to_string(id) + "_X").c_str(), 100);
      profile->WriteProfileInt("Windowspos", (std::to_string(id) + "_Y").c_str(), 80);
    }
    return profile;
  }();
  return *store;
}

// Writes text to a new file beside the hive, syncs it and renames it over a file of its own.
void BareReplace(const std::string& text, bool sync_directory) {
  std::string target = Scratch().path + "/bare.hive";
  std::string temp = target + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  if (sync_directory) {
    int dir = ::open(Scratch().path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
}

double Median(std::vector<double> times) {
  if (times.empty()) return 0.0;
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  return times[times.size() / 2];
}

template <typename F>
double MillisecondsOf(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times save (a change of `writes` values) and the same number of bare replaces of the
// hive's new text, in turns.
template <typename Save>
void CompareWithBare(benchmark::State& state, int writes, Save save) {
  CHklmProfile& store = Store();
  std::vector<double> stored, bare, bare_synced;
  int round = 0;
  for (auto _ : state) {
    ++round;
    stored.push_back(MillisecondsOf([&] { save(store, round); }));
    std::string text = ReadFile(HiveFile());
    bare.push_back(MillisecondsOf([&] {
      for (int n = 0; n < writes; ++n) BareReplace(text, false);
    }));
    bare_synced.push_back(MillisecondsOf([&] {
      for (int n = 0; n < writes; ++n) BareReplace(text, true);
    }));
  }
  double ratio = Median(stored) / Median(bare);
  state.counters["store_ms"] = Median(stored);
  state.counters["bare_ms"] = Median(bare);
  state.counters["ratio"] = ratio;
  state.counters["bare_dirsync_ms"] = Median(bare_synced);
  state.counters["ratio_dirsync"] = Median(stored) / Median(bare_synced);
  if (ratio > kLimit) {
    std::fprintf(stderr, "%d value(s): store %.3f ms, bare %.3f ms (ratio %.2f), bare with the directory synced %.3f ms\n",
                 writes, Median(stored), Median(bare), ratio, Median(bare_synced));
    state.SkipWithError("a settings write costs more than 1.5 bare replaces of its bytes");
  }
}

void BM_ValueWrite(benchmark::State& state) {
  CompareWithBare(state, 1, [](CHklmProfile& store, int round) {
    store.WriteProfileInt("Split", "SplitCount", round);
  });
}

// What the parameters page writes when it is hidden.
void BM_PageSave(benchmark::State& state) {
  CompareWithBare(state, 10, [](CHklmProfile& store, int round) {
    const char* numbers[] = {"CardBarcode", "DealOrder", "SortOrder", "stopcard", "buttonstart", "traystart",
                             "dealvisible", "justdealtvisible"};
    for (const char* entry : numbers) store.WriteProfileInt("Parameters", entry, round);
    std::string tool = "/usr/local/bin/dealer --round " + std::to_string(round);
    store.WriteProfileString("Parameters", "DealTool", tool.c_str());
    store.WriteProfileString("Parameters", "PrintTool", tool.c_str());
  });
}

BENCHMARK(BM_ValueWrite)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_PageSave)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
