// Measures the running program: the time from start to the first painted main window and
// the resident size then, and the share of one core it takes while connected and idle on
// the deal-menu page (which polls the machine every 20 ms) and on the card-distribution
// page. The program runs in this process on the headless display; the simulated machine
// runs as a process of its own (its path is the first argument), so its work is not
// counted.
//
//   build/bench/program/program_measure build/tools/termsim/cli/termsim [seconds per page]
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/application/mero_ctrl_app.h"
#include "app/maindlg/main_dlg.h"
#include "app/resources/register_resources.h"
#include "app/terminal/terminal_command.h"
#include "platform/display/display.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

CMeroCtrlApp theApp;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Phases of the measurement, driven from the main dialog's idle passes.
struct Measure {
  Clock::time_point started = Clock::now();
  double seconds_per_page = 10.0;
  int phase = 0;
  Clock::time_point phase_start;
  double phase_cpu = 0.0;

  void Begin(int next) {
    phase = next;
    phase_start = Clock::now();
    phase_cpu = CpuSeconds();
  }
  // The share of one core since the phase began, once the phase has lasted long enough.
  bool Done(double* share) const {
    double wall = std::chrono::duration<double>(Clock::now() - phase_start).count();
    if (wall < seconds_per_page) return false;
    *share = (CpuSeconds() - phase_cpu) / wall;
    return true;
  }

  void Step(CMainDlg& dialog) {
    double share = 0.0;
    switch (phase) {
      case 0: {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        std::printf("start to first painted main window: %.1f ms (limit 300 ms)\n", ms);
        std::printf("resident size after start: %.1f MB (limit 40 MB)\n", ResidentKiB() / 1024.0);
        phase = 1;
        break;
      }
      case 1:
        if (g_pTerminal == nullptr) return;
        dialog.ShowPage(CMainDlg::kPageDealMenu);
        Begin(2);
        break;
      case 2:
        if (!Done(&share)) return;
        std::printf("idle on the deal-menu page: %.2f %% of one core (limit 2 %%)\n", share * 100.0);
        dialog.ShowPage(CMainDlg::kPageCardDistribution);
        Begin(3);
        break;
      case 3:
        if (!Done(&share)) return;
        std::printf("idle on the card-distribution page: %.2f %% of one core (limit 0.5 %%)\n", share * 100.0);
        phase = 4;
        dialog.PostMessage(WM_CLOSE);
        break;
      default: break;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Measure measure;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TERMSIM [SECONDS_PER_PAGE]\n", argv[0]);
    return EXIT_FAILURE;
  }
  if (argc > 2) measure.seconds_per_page = std::atof(argv[2]);
  const std::string termsim = std::filesystem::absolute(argv[1]).string();

  // Settings, log file and device tree of the run's own.
  char pattern[] = "/tmp/tavelon-measure-XXXXXX";
  if (!mkdtemp(pattern)) return EXIT_FAILURE;
  const std::string scratch = pattern;
  const std::string root = scratch + "/root";
  std::filesystem::create_directories(root);
  setenv("TAVELON_REGISTRY_DIR", (scratch + "/settings").c_str(), 1);
  setenv("TAVELON_DEVICE_ROOT", root.c_str(), 1);
  setenv("TAVELON_PIPE_DIR", (scratch + "/pipes").c_str(), 1);
  if (chdir(scratch.c_str()) != 0) return EXIT_FAILURE;

  char* sim_argv[] = {const_cast<char*>(termsim.c_str()), const_cast<char*>("--device-root"),
                      const_cast<char*>(root.c_str()), nullptr};
  pid_t sim = 0;
  if (posix_spawn(&sim, termsim.c_str(), nullptr, nullptr, sim_argv, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", termsim.c_str());
    return EXIT_FAILURE;
  }

  app::resources::RegisterResources();
  platform::display::UseHeadless();
  CMainDlg::SetIdleDriver([&measure](CMainDlg& dialog) { measure.Step(dialog); });
  char name[] = "tavelon";
  char* program_argv[] = {name, nullptr};
  int result = AfxWinMain(1, program_argv);

  kill(sim, SIGTERM);
  waitpid(sim, nullptr, 0);
  std::filesystem::remove_all(scratch);
  return measure.phase == 4 ? result : EXIT_FAILURE;
}
