// The crash report of a process with ten threads: from the fault to the end of the process
// (report written, message on standard error, exit code 1). The child runs from a
// temporary directory, where its report goes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

long long MonotonicNs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Seconds from the child's fault to its end, or a negative value when it did not crash as planned.
double TimeOneReport(const std::string& program) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string path = program;
  char* arguments[] = {path.data(), nullptr};
  char* environment[] = {nullptr};
  pid_t child = 0;
  int spawned = ::posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environment);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  char text[64] = {};
  ssize_t n = spawned == 0 ? ::read(out[0], text, sizeof text - 1) : -1;
  ::close(out[0]);
  int status = 0;
  if (spawned == 0) ::waitpid(child, &status, 0);
  long long ended = MonotonicNs();
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 1) return -1;
  return static_cast<double>(ended - std::atoll(text)) / 1e9;
}

void BM_CrashReportTenThreads(benchmark::State& state) {
  std::string directory = (std::filesystem::temp_directory_path() / "tavelon-bench-XXXXXX").string();
  if (!::mkdtemp(directory.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::string program = directory + "/crash_bench_child";
  std::filesystem::copy_file(CRASH_BENCH_CHILD, program);
  for (auto _ : state) {
    double seconds = TimeOneReport(program);
    if (seconds < 0) {
      state.SkipWithError("the child did not end with a crash report");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_CrashReportTenThreads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace
