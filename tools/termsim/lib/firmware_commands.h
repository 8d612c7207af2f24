// The machine's firmware side: "TERMINFO" (its terminal information as XML, built from
// its versions), "DIR" (its files as XML), and the programming commands "PROGNIOS",
// "PROGFLASH", "PROGFLASHSAFE", "PROGAVR" and "HWBOOT". A programming command checks the
// image uploaded before it byte by byte, answers with a status packet (0 accepted, 9
// refused) and reboots: the machine leaves the bus and comes back under the same id with
// the new version (legacy user code instead waits for "HWBOOT"). Faults of the sequence
// are armed for the next reboot.
//
//   termsim::FirmwareCommands firmware;   // outlives the machine: declare it first
//   termsim::Machine machine(config);
//   AddFirmwareCommands(machine, firmware);
//   firmware.Edit([](termsim::FirmwareState& s) { s.versions.user = "1.29"; });
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/termsim/lib/machine.h"

namespace termsim {

struct FirmwareVersions {
  std::string user = "1.42 08.10.06.12:58.15";
  std::string avr = "1.41";
  std::string core = "200";
  std::string safe_core = "200";
};

// The rest of the terminal information.
struct TerminalFacts {
  std::string alias = "Table 7";
  std::string charge_level = "87";
  std::string bat_current = "-120";
  std::string bat_voltage = "7400";
  std::string charge_voltage = "8400";
  std::string board_temp = "31.5";
  std::string template_number = "3";
  std::string charge_error = "NONE";
  std::string charge_state = "CHARGING";
  std::string time = "2008.10.06 12.58:15";
  std::string boot_time = "2008.10.06 08.00:00";
  std::string system_status = "NORMAL";
  std::string system_status_text = "Ready";
};

enum class RebootFault {
  None,
  NeverLeaves,        // accepts the command and stays on the bus
  NeverReturns,       // leaves the bus for good
  ReturnsInSafeMode,  // comes back running its safe core, under the safe-core id
  KeepsOldVersion,    // comes back with the version it had before
};

struct FirmwareState {
  FirmwareVersions versions;
  TerminalFacts facts;
  std::vector<std::string> omitted;   // elements left out of "TERMINFO"
  bool safe_core_answers = false;     // the safe core answers "TERMINFO" (by default it is silent)
  std::string legacy_version = "1.26.1.6";  // the user code an image without "VERSION:" programs
  std::uint32_t away_ms = 2000;       // time off the bus on a reboot
  // User code that programs without rebooting and waits for "HWBOOT" (the first word of
  // the user version is compared).
  std::vector<std::string> hwboot_user_versions{"1.26.1.6", "1.26.1.7"};
  RebootFault next_reboot = RebootFault::None;  // used up by the next reboot

  // What happened: "PROGFLASH 200" for each accepted command, "HWBOOT", and the reason of
  // each refusal.
  std::vector<std::string> programmed;
  std::vector<std::string> refused;
  int reboots = 0;
};

class FirmwareCommands {
 public:
  explicit FirmwareCommands(FirmwareState initial = {}) : m_state(std::move(initial)) {}

  // Reads or changes the state under its lock; f must not call the machine.
  template <class F>
  auto Edit(F f) {
    std::lock_guard lock(m_mutex);
    return f(m_state);
  }
  FirmwareState State() const {
    std::lock_guard lock(m_mutex);
    return m_state;
  }

 private:
  mutable std::mutex m_mutex;
  FirmwareState m_state;
};

// Adds the firmware verbs to the machine's command table.
void AddFirmwareCommands(Machine& machine, FirmwareCommands& firmware);

// The replies' XML, as the machine writes it.
std::string TerminfoXml(const FirmwareState& state, const std::string& id);
std::string DirXml(const Machine& machine);

}  // namespace termsim
