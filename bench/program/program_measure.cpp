// Measures the running program: the time from start to the first painted main window and
// the resident size then, and the share of one core it takes while connected and idle on
// the deal-menu page and on the card-distribution page. The deal-menu page is measured as
// the operator has it after "Use defaults" on the parameters page: tray start and button
// start on, so it asks TRAYSTAT and BUTSTAT every 20 ms; beside it, in the same run, a bare
// loop does the same exchanges over the same simulated device, the floor the page is held
// to. The program runs in this process on the headless display; the simulated machine
// runs as a process of its own (its path is the first argument), so its work is not
// counted.
//
// The deal menu is measured twice: while the trace ring fills for the first time after
// start, and once it has gone round. Each page of the ring is first written during the
// fill; after it, the ring costs no more memory or page faults, and that is the page's
// cost for as long as it stays idle.
//
//   build/bench/program/program_measure build/tools/termsim/cli/termsim [seconds per page]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/application/mero_ctrl_app.h"
#include "app/maindlg/main_dlg.h"
#include "app/terminal/terminal_command.h"
#include "bench/program/bare_exchange_loop.h"
#include "bench/program/measured_run.h"
#include "tests/support/log/log_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using whole_program::CpuSeconds;
using whole_program::KernelCpuSeconds;
using whole_program::ResidentKiB;

CMeroCtrlApp theApp;

// Phases of the measurement, driven from the main dialog's idle passes.
struct Measure : whole_program::Phases {
  Clock::time_point started = Clock::now();
  double seconds_per_page = 10.0;
  double bare_share = -1.0;  // the bare loop's share of one core
  double phase_cpu = 0.0;
  double phase_kernel_cpu = 0.0;

  void Begin(int next) {
    Phases::Begin(next);
    phase_cpu = CpuSeconds();
    phase_kernel_cpu = KernelCpuSeconds();
  }
  // The kernel's part of the share since the phase began.
  double KernelShare() const { return (KernelCpuSeconds() - phase_kernel_cpu) / Elapsed(); }
  // The share of one core since the phase began, once the phase has lasted long enough.
  bool Done(double* share) const {
    double wall = Elapsed();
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
        // Nothing is stored yet, so the parameters page stores its defaults when shown,
        // as "Use defaults" does: tray start and button start on.
        dialog.ShowPage(CMainDlg::kPageParameters);
        phase = 2;
        break;
      case 2:
        dialog.ShowPage(CMainDlg::kPageDealMenu);
        Begin(3);
        break;
      case 3: {
        // Until the trace ring is full, or for at most five minutes.
        if (TraceRingCountForTest() < TraceRingCapacityForTest() && Elapsed() < 300.0) return;
        double wall = Elapsed();
        std::printf("idle on the deal-menu page while the trace ring fills (%.0f s): %.2f %% of one core\n", wall,
                    (CpuSeconds() - phase_cpu) / wall * 100.0);
        std::printf("resident size with the trace ring full: %.1f MB\n", ResidentKiB() / 1024.0);
        Begin(4);
        break;
      }
      case 4:
        if (!Done(&share)) return;
        std::printf("idle on the deal-menu page, tray and button start on: %.2f %% of one core (limit 1 %%), %.2f %% of it in the kernel\n",
                    share * 100.0, KernelShare() * 100.0);
        if (bare_share > 0.0) {
          std::printf("the bare loop of the same exchanges: %.2f %% of one core; the page takes %.1f times that (limit 3)\n",
                      bare_share * 100.0, share / bare_share);
        }
        dialog.ShowPage(CMainDlg::kPageCardDistribution);
        Begin(5);
        break;
      case 5:
        if (!Done(&share)) return;
        std::printf("idle on the card-distribution page: %.2f %% of one core (limit 0.5 %%)\n", share * 100.0);
        phase = 6;
        dialog.PostMessage(WM_CLOSE);
        break;
      default: break;
    }
  }
};

// The simulated machine's fake hidraw socket, once it is there (empty after 10 s).
std::string WaitForHidNode(const std::string& root) {
  const std::filesystem::path dev = std::filesystem::path(root) / "dev";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dev, error)) {
      if (entry.path().filename().string().rfind("hidraw", 0) == 0 && entry.is_socket()) return entry.path().string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  Measure measure;
  whole_program::MeasuredRun run;
  if (!run.Start(argc, argv, "SECONDS_PER_PAGE", &measure.seconds_per_page)) return EXIT_FAILURE;
  // The bare loop first, while nothing else of this process runs.
  const std::string node = WaitForHidNode(run.DeviceRoot());
  if (!node.empty()) measure.bare_share = bench::RunBareExchangeLoop(node, measure.seconds_per_page);
  if (measure.bare_share <= 0.0) std::fprintf(stderr, "the bare loop found no machine at %s\n", run.DeviceRoot().c_str());
  measure.started = Clock::now();
  whole_program::StoreLoadedDealFile(TAVELON_SAMPLES_DIR "/sample.bri", 1, 3);
  int result = run.RunProgram([&measure](CMainDlg& dialog) { measure.Step(dialog); });
  return measure.phase == 6 && measure.bare_share > 0.0 ? result : EXIT_FAILURE;
}
