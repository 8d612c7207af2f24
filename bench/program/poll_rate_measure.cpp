// Measures how often the idle deal-menu page asks the machine for its tray and its button
// (TRAYSTAT and BUTSTAT every 20 ms, with tray and button start on as "Use defaults" leaves
// them) on a HID machine and on a bulk machine, and prints both side by side. Each
// transport gets a run of the whole program of its own, in a child process (the program
// runs once in a process), on the real clock, against the simulated machine in that same
// process, whose record of the commands it received gives the counts. The pings of the
// machine watch run meanwhile, as they do for the operator. Beside the rates it prints the
// processor time per exchange: the process's, less the simulated machine's thread. Each
// transport is measured twice: with a quiet machine, and with a machine that sends its log
// lines without pause (1000 a second) all the while, as a machine whose firmware logs what
// it does.
//
//   build/bench/program/poll_rate_measure [seconds per run]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application/mero_ctrl_app.h"
#include "app/maindlg/main_dlg.h"
#include "app/terminal/terminal_command.h"
#include "bench/program/measured_run.h"
#include "tools/termsim/lib/machine.h"

namespace {

using termsim::TransportKind;

CMeroCtrlApp theApp;

// Past the page's show and the new connection's first exchanges.
constexpr double kSettleSeconds = 1.0;
// The share of HID's rate that bulk must reach.
constexpr double kBulkShareLimit = 0.9;

struct Rates {
  double traystat = 0.0;  // per second
  double butstat = 0.0;
  double cpu_ms = 0.0;  // processor time per exchange, the simulated machine's left out
  double Exchanges() const { return traystat + butstat; }
};

// The program's processor time: the process's, less the threads of the simulated machine.
class ProgramCpu {
 public:
  // Takes the threads that appeared since `before` for the machine's.
  explicit ProgramCpu(const std::vector<pid_t>& before) {
    for (pid_t id : whole_program::ThreadIds())
      if (std::find(before.begin(), before.end(), id) == before.end()) m_machine.push_back(id);
  }
  double Seconds() const {
    double seconds = whole_program::CpuSeconds();
    for (pid_t id : m_machine) seconds -= whole_program::ThreadCpuSeconds(id);
    return seconds;
  }

 private:
  std::vector<pid_t> m_machine;
};

struct Counts {
  std::size_t traystat = 0;
  std::size_t butstat = 0;
};

Counts CountPolls(const termsim::Machine& machine) {
  Counts counts;
  for (const std::string& command : machine.Commands()) {
    if (command == "TRAYSTAT") ++counts.traystat;
    if (command == "BUTSTAT") ++counts.butstat;
  }
  return counts;
}

// Phases of one run, driven from the main dialog's idle passes.
struct Measure : whole_program::Phases {
  Measure(const termsim::Machine& measured, const ProgramCpu& program, double measured_seconds)
      : machine(measured), cpu(program), seconds(measured_seconds) {}

  const termsim::Machine& machine;
  const ProgramCpu& cpu;
  double seconds;
  Counts before;
  double cpu_before = 0.0;
  Rates rates;

  void Step(CMainDlg& dialog) {
    switch (phase) {
      case 0:
        if (g_pTerminal == nullptr) return;
        // Nothing is stored yet, so the parameters page stores its defaults when shown.
        dialog.ShowPage(CMainDlg::kPageParameters);
        phase = 1;
        break;
      case 1:
        dialog.ShowPage(CMainDlg::kPageDealMenu);
        Begin(2);
        break;
      case 2:
        if (Elapsed() < kSettleSeconds) return;
        before = CountPolls(machine);
        cpu_before = cpu.Seconds();
        Begin(3);
        break;
      case 3: {
        const double wall = Elapsed();
        if (wall < seconds) return;
        const Counts after = CountPolls(machine);
        rates.traystat = static_cast<double>(after.traystat - before.traystat) / wall;
        rates.butstat = static_cast<double>(after.butstat - before.butstat) / wall;
        const std::size_t exchanges = after.traystat + after.butstat - before.traystat - before.butstat;
        if (exchanges > 0) rates.cpu_ms = (cpu.Seconds() - cpu_before) * 1000.0 / static_cast<double>(exchanges);
        phase = 4;
        dialog.PostMessage(WM_CLOSE);
        break;
      }
      default: break;
    }
  }
};

// In the child: one run of the program against a machine on the transport, streaming its
// log lines or not; the rates go to fd.
int RunOne(TransportKind transport, bool streaming, double seconds, int fd) {
  whole_program::MeasuredRun run;
  if (!run.EnterScratch()) return EXIT_FAILURE;
  termsim::MachineConfig config;
  config.transport = transport;
  config.device_root = run.DeviceRoot();
  termsim::Machine machine(config);
  const std::vector<pid_t> threads = whole_program::ThreadIds();
  std::string error;
  if (!machine.Start(&error)) {
    std::fprintf(stderr, "the simulated machine did not start: %s\n", error.c_str());
    return EXIT_FAILURE;
  }
  const ProgramCpu cpu(threads);
  // From before the program starts to past its end: one line every millisecond.
  if (streaming) machine.Stream({.kind = termsim::UnaskedStream::Kind::LogLines, .every_ms = 1, .count = UINT64_MAX});
  whole_program::StoreLoadedDealFile(TAVELON_SAMPLES_DIR "/sample.bri", 1, 3);
  Measure measure(machine, cpu, seconds);
  run.RunProgram([&measure](CMainDlg& dialog) { measure.Step(dialog); });
  if (measure.phase != 4) return EXIT_FAILURE;
  const ssize_t written = ::write(fd, &measure.rates, sizeof measure.rates);
  return written == static_cast<ssize_t>(sizeof measure.rates) ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool MeasureTransport(TransportKind transport, bool streaming, double seconds, Rates* rates) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(fds[0]);
    ::_exit(RunOne(transport, streaming, seconds, fds[1]));
  }
  ::close(fds[1]);
  const ssize_t got = ::read(fds[0], rates, sizeof *rates);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got == static_cast<ssize_t>(sizeof *rates) && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (seconds <= 0.0) {
    std::fprintf(stderr, "usage: %s [seconds per run]\n", argv[0]);
    return EXIT_FAILURE;
  }
  bool kept = true;
  for (bool streaming : {false, true}) {
    const char* machine = streaming ? "a machine streaming its log lines" : "a quiet machine";
    Rates hid, bulk;
    if (!MeasureTransport(TransportKind::Hid, streaming, seconds, &hid)) {
      std::fprintf(stderr, "the run on HID with %s failed\n", machine);
      return EXIT_FAILURE;
    }
    if (!MeasureTransport(TransportKind::Bulk, streaming, seconds, &bulk)) {
      std::fprintf(stderr, "the run on bulk with %s failed\n", machine);
      return EXIT_FAILURE;
    }
    std::printf("idle deal-menu page, tray and button start on, %s, %.0f s each: commands the machine received "
                "a second\n",
                machine, seconds);
    std::printf("%-6s %9s %9s %10s %16s\n", "", "TRAYSTAT", "BUTSTAT", "exchanges", "CPU ms/exchange");
    std::printf("%-6s %9.1f %9.1f %10.1f %16.3f\n", "HID", hid.traystat, hid.butstat, hid.Exchanges(), hid.cpu_ms);
    std::printf("%-6s %9.1f %9.1f %10.1f %16.3f\n", "bulk", bulk.traystat, bulk.butstat, bulk.Exchanges(),
                bulk.cpu_ms);
    const double share = hid.Exchanges() > 0.0 ? bulk.Exchanges() / hid.Exchanges() : 0.0;
    std::printf("bulk polls at %.0f %% of HID's rate (at least %.0f %%)\n\n", share * 100.0, kBulkShareLimit * 100.0);
    kept = kept && share >= kBulkShareLimit;
  }
  return kept ? EXIT_SUCCESS : EXIT_FAILURE;
}
