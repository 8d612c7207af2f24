// Measures the running program: the time from start to the first painted main window and
// the resident size then, and the share of one core it takes while connected and idle on
// the deal-menu page (which polls the machine every 20 ms) and on the card-distribution
// page. The program runs in this process on the headless display; the simulated machine
// runs as a process of its own (its path is the first argument), so its work is not
// counted.
//
//   build/bench/program/program_measure build/tools/termsim/cli/termsim [seconds per page]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application/mero_ctrl_app.h"
#include "app/maindlg/main_dlg.h"
#include "app/terminal/terminal_command.h"
#include "bench/program/measured_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using whole_program::CpuSeconds;
using whole_program::ResidentKiB;

CMeroCtrlApp theApp;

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
  whole_program::MeasuredRun run;
  if (!run.Start(argc, argv, "SECONDS_PER_PAGE", &measure.seconds_per_page)) return EXIT_FAILURE;
  int result = run.RunProgram([&measure](CMainDlg& dialog) { measure.Step(dialog); });
  return measure.phase == 4 ? result : EXIT_FAILURE;
}
