// What the measurements of the whole program share: a run with settings, log file, device
// tree and pipes of its own (a scratch folder that is also the working directory), the
// simulated machine as a process of its own (so its work is not counted; its line per
// command goes nowhere), and the process's resident size and processor time.
#pragma once

#include <sys/types.h>

#include <string>

#include "app/maindlg/main_dlg.h"

namespace whole_program {

class MeasuredRun {
 public:
  MeasuredRun() = default;
  ~MeasuredRun();
  MeasuredRun(const MeasuredRun&) = delete;
  MeasuredRun& operator=(const MeasuredRun&) = delete;

  // Reads the command line "PROGRAM TERMSIM [NUMBER]" (the number, when given, into
  // *number), makes the scratch folder, points the program's settings, devices and pipes
  // into it, moves there and starts the simulated machine; false (with a message on
  // standard error) when any of it fails.
  bool Start(int argc, char** argv, const char* number_name, double* number);
  // Runs the program (the application object is the caller's), driven from its main
  // dialog's idle passes, until the main dialog closes.
  int RunProgram(CMainDlg::IdleDriver driver);
  // The device tree the simulated machine serves in.
  std::string DeviceRoot() const { return m_scratch + "/root"; }

 private:
  std::string m_scratch;
  pid_t m_sim = 0;
};

long ResidentKiB();
double CpuSeconds();
// The part of CpuSeconds spent in the kernel on the process's behalf.
double KernelCpuSeconds();

}  // namespace whole_program
