// What the measurements of the whole program share: a run with settings, log file, device
// tree and pipes of its own (a scratch folder that is also the working directory), the
// simulated machine as a process of its own (so its work is not counted; its line per
// command goes nowhere), and the process's resident size and processor time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/maindlg/main_dlg.h"

namespace whole_program {

class MeasuredRun {
 public:
  MeasuredRun() = default;
  ~MeasuredRun();
  MeasuredRun(const MeasuredRun&) = delete;
  MeasuredRun& operator=(const MeasuredRun&) = delete;

  // Reads the command line "PROGRAM TERMSIM [NUMBER]" (the number, when given, into
  // *number), enters the scratch folder and starts the simulated machine; false (with a
  // message on standard error) when any of it fails.
  bool Start(int argc, char** argv, const char* number_name, double* number);
  // Makes the scratch folder, points the program's settings, devices and pipes into it and
  // moves there; false when any of it fails. For a run whose machine is the caller's.
  bool EnterScratch();
  // Runs the program (the application object is the caller's), driven from its main
  // dialog's idle passes, until the main dialog closes.
  int RunProgram(CMainDlg::IdleDriver driver);
  // The device tree the simulated machine serves in.
  std::string DeviceRoot() const { return m_scratch + "/root"; }

 private:
  std::string m_scratch;
  pid_t m_sim = 0;
};

// The phases of a measurement driven from the main dialog's idle passes: which one runs,
// and for how long it has.
struct Phases {
  int phase = 0;
  std::chrono::steady_clock::time_point phase_start = std::chrono::steady_clock::now();

  void Begin(int next) {
    phase = next;
    phase_start = std::chrono::steady_clock::now();
  }
  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - phase_start).count();
  }
};

// Stores the deal file the operator last loaded on the card-distribution page, with the
// range chosen there: the deal-menu page polls only with deals to deal.
void StoreLoadedDealFile(const std::string& path, int start_deal, int number_of_deals);

long ResidentKiB();
double CpuSeconds();
// The part of CpuSeconds spent in the kernel on the process's behalf.
double KernelCpuSeconds();
// The process's threads, by kernel thread id.
std::vector<pid_t> ThreadIds();
// Processor time of one thread of this process (0 once it has ended).
double ThreadCpuSeconds(pid_t thread);

}  // namespace whole_program
