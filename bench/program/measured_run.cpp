/*
 * Sets up and tears down one measured run of the whole program, and reads the process's memory and
 * processor time for its callers. A run first makes a scratch folder that becomes the working
 * directory and holds the settings, device tree and pipes. Next it may start the simulated machine
 * as a child process. The program then runs headless, driven by the caller's idle driver. The
 * destructor stops that child and removes the folder. The free functions read `/proc` and
 * `getrusage`, so each returns figures for the calling process alone.
 */
#include "bench/program/measured_run.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/resources/register_resources.h"
#include "mfcctrls/profile/hklm_profile.h"
#include "platform/afx/afx_app.h"
#include "platform/display/display.h"
#include "platform/kernel/spawn.h"

namespace whole_program {

// `m_sim` is above zero only after `Start` spawned the machine, so a run that never spawned
// signals nothing; the `waitpid` reaps the child before the folder is removed.
MeasuredRun::~MeasuredRun() {
  if (m_sim > 0) {
    ::kill(m_sim, SIGTERM);
    ::waitpid(m_sim, nullptr, 0);
  }
  std::error_code ignored;
  // The `error_code` overload keeps a failed removal from throwing out of the destructor.
  if (!m_scratch.empty()) std::filesystem::remove_all(m_scratch, ignored);
}

// When no number is given, `*number` keeps the caller's default; text that is not a number gives
// 0.0.
bool MeasuredRun::Start(int argc, char** argv, const char* number_name, double* number) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TERMSIM [%s]\n", argv[0], number_name);
    return false;
  }
  if (argc > 2) *number = std::atof(argv[2]);
  // Made absolute before `EnterScratch` changes directory, since a relative path would afterwards
  // resolve inside the scratch folder.
  const std::string termsim = std::filesystem::absolute(argv[1]).string();
  // The scratch folder must exist first, because `DeviceRoot` is built from `m_scratch`.
  if (!EnterScratch()) return false;
  if (platform::kernel::SpawnProgram(termsim, {termsim, "--device-root", DeviceRoot()},
                                     platform::kernel::SpawnStdio::Detached, &m_sim) != 0) {
    std::fprintf(stderr, "cannot start %s\n", termsim.c_str());
    return false;
  }
  return true;
}

bool MeasuredRun::EnterScratch() {
  // `mkdtemp` rewrites the `XXXXXX` in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/tavelon-measure-XXXXXX";
  if (!::mkdtemp(pattern)) return false;
  m_scratch = pattern;
  const std::string root = DeviceRoot();
  std::filesystem::create_directories(root);
  ::setenv("TAVELON_REGISTRY_DIR", (m_scratch + "/settings").c_str(), 1);
  ::setenv("TAVELON_DEVICE_ROOT", root.c_str(), 1);
  ::setenv("TAVELON_PIPE_DIR", (m_scratch + "/pipes").c_str(), 1);
  return ::chdir(m_scratch.c_str()) == 0;
}

int MeasuredRun::RunProgram(CMainDlg::IdleDriver driver) {
  // The driver is installed before `AfxWinMain`, so the first idle pass already calls it.
  CMainDlg::SetIdleDriver(std::move(driver));
  app::resources::RegisterResources();
  platform::display::UseHeadless();
  char name[] = "tavelon";
  // `argv` ends in a null pointer, as `argc` 1 requires.
  char* program_argv[] = {name, nullptr};
  return AfxWinMain(1, program_argv);
}

void StoreLoadedDealFile(const std::string& path, int start_deal, int number_of_deals) {
  CHklmProfile profile;
  profile.SetRegistryKey("Tavelon");
  profile.SetProfileName("Tavelon");
  profile.WriteProfileString("CardDistribution", "Filename", path.c_str());
  profile.WriteProfileInt("CardDistribution", "StartDeal", start_deal);
  profile.WriteProfileInt("CardDistribution", "NumberOfDeal", number_of_deals);
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // For a line such as `VmRSS:   2048 kB`, `strtol` skips the spaces and stops at ` kB`, giving
    // 2048; -1 means no such line was read.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

namespace {
// For example, 2 s and 250000 µs give 2.25.
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }
}  // namespace

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

double KernelCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return Seconds(usage.ru_stime);
}

std::vector<pid_t> ThreadIds() {
  std::vector<pid_t> ids;
  std::error_code ignored;
  // Each entry of the task directory is named by a thread id; a directory that cannot be read
  // gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ignored))
    ids.push_back(static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10)));
  return ids;
}

double ThreadCpuSeconds(pid_t thread) {
  // Linux names another thread's processor clock by its id: per thread, scheduler time.
  const clockid_t clock = static_cast<clockid_t>((~static_cast<unsigned>(thread) << 3) | 6u);
  timespec t{};
  // A failed call counts as zero, so subtracting an ended thread's time changes nothing.
  if (::clock_gettime(clock, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace whole_program
