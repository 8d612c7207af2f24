// termsim: one simulated dealing machine for a person without a machine. It prints one
// line per command it receives and cleans up its sockets and fake device tree on SIGTERM,
// SIGINT or SIGHUP (its terminal closed).
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>

#include "tools/termsim/cli/options.h"
#include "tools/termsim/lib/firmware_commands.h"
#include "tools/termsim/lib/machine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(termsim::kUsage, stdout);
    return 0;
  }
  termsim::MachineConfig config;
  std::string error;
  if (!termsim::ParseOptions(args, config, error)) {
    std::fprintf(stderr, "termsim: %s\n%s", error.c_str(), termsim::kUsage);
    return 2;
  }

  // The signals are taken by sigwait below, never by a handler, so the clean-up runs as
  // ordinary code; the machine's thread inherits the blocked mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  termsim::FirmwareCommands firmware;  // outlives the machine
  termsim::Machine machine(config);
  termsim::AddFirmwareCommands(machine, firmware);
  std::mutex print;
  machine.SetObserver([&print](const std::string& line) {
    std::lock_guard lock(print);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  if (!machine.Start(&error)) {
    std::fprintf(stderr, "termsim: %s\n", error.c_str());
    return 1;
  }
  {
    // Asked before taking the print lock: the machine's thread prints under its own lock.
    std::string serial = machine.Serial();
    std::string where = machine.Where();
    std::lock_guard lock(print);
    // On the emulator pipe the machine is there only once a program serves the pipe.
    if (config.transport == termsim::TransportKind::Pipe) {
      std::printf("termsim: machine %s waits for a program to serve %s\n", serial.c_str(), where.c_str());
    } else {
      std::printf("termsim: machine %s on %s\n", serial.c_str(), where.c_str());
    }
    std::fflush(stdout);
  }

  int signal = 0;
  sigwait(&stop_signals, &signal);
  machine.Stop();
  return 0;
}
