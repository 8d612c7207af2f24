/*
 * Registers handlers for terminal information, the file listing and the programming verbs, and
 * builds their XML replies. A programming handler checks the uploaded image named in its
 * ProgramSpec. It then records the outcome in the shared FirmwareState under that state's lock,
 * using up any armed RebootFault. Only after the lock is released does it ask the machine to
 * reboot. The XML builders read a copy of the state, or the machine's files, and escape each
 * element's text.
 */
#include "tools/termsim/lib/firmware_commands.h"

#include <algorithm>
#include <utility>

#include "tools/termsim/lib/firmware_images.h"

namespace termsim {
namespace {

// The status of a programming command whose image the machine refuses.
constexpr std::uint8_t kRefused = 9;

// One programming verb. It names the stored file it checks, the check to run (null for HWBOOT,
// which then always passes) and the FirmwareVersions member it sets (null for none).
struct ProgramSpec {
  const char* verb;
  const char* file;  // "" for a reboot without an image
  ImageCheck (*check)(const std::string&);
  std::string FirmwareVersions::*version;
};

// These bind the flash image's type field: 0 for the core, 1 for the safe core.
ImageCheck CheckCore(const std::string& file) { return CheckFlashImage(file, 0); }
ImageCheck CheckSafeCore(const std::string& file) { return CheckFlashImage(file, 1); }

// Handlers keep references to these entries, which live for the whole program.
const ProgramSpec kPrograms[] = {
    {"PROGNIOS", "\\tmp\\NiosCode.bin", CheckUserCodeImage, &FirmwareVersions::user},
    {"PROGFLASH", "\\tmp\\flash.bin", CheckCore, &FirmwareVersions::core},
    {"PROGFLASHSAFE", "\\tmp\\flash.bin", CheckSafeCore, &FirmwareVersions::safe_core},
    {"PROGAVR", "\\tmp\\AvrCode.bin", CheckAvrCode, &FirmwareVersions::avr},
    {"HWBOOT", "", nullptr, nullptr},
};

// The machine answers before it restarts; it stays on the bus a moment longer, so the
// reply is never lost with the connection.
constexpr std::uint32_t kLeaveAfterMs = 500;
// Long enough never to come back within a test (49 days of the machine's clock).
constexpr std::uint32_t kForever = 0xFFFFFFFFu;

// NeverLeaves skips the machine reboot entirely, NeverReturns stays away for kForever and
// ReturnsInSafeMode sets safe_mode. KeepsOldVersion reboots normally, because Program applies its
// effect to the versions instead.
void Reboot(Machine& machine, RebootFault fault, std::uint32_t away_ms) {
  RebootOptions options{.away_ms = away_ms, .safe_mode = false, .leave_after_ms = kLeaveAfterMs};
  switch (fault) {
    case RebootFault::NeverLeaves: return;
    case RebootFault::NeverReturns: options.away_ms = kForever; break;
    case RebootFault::ReturnsInSafeMode: options.safe_mode = true; break;
    case RebootFault::None:
    case RebootFault::KeepsOldVersion: break;
  }
  machine.Reboot(options);
}

bool WaitsForHwboot(const FirmwareState& s) {
  std::string user = s.versions.user.substr(0, s.versions.user.find(' '));
  return std::find(s.hwboot_user_versions.begin(), s.hwboot_user_versions.end(), user) != s.hwboot_user_versions.end();
}

// Without a check (HWBOOT) the image passes with an empty version. A missing stored file is
// refused, and the reason names its path.
ImageCheck CheckImage(Machine& machine, const ProgramSpec& spec) {
  if (!spec.check) return {true, {}, {}};
  std::optional<StoredFile> file = machine.GetFile(spec.file);
  if (!file) return {false, std::string("no file ") + spec.file, {}};
  return spec.check(file->bytes);
}

Reply Program(Machine& machine, FirmwareCommands& firmware, const ProgramSpec& spec, const std::string& command) {
  if (command != spec.verb) return IllegalCommand();
  ImageCheck check = CheckImage(machine, spec);
  if (!check.ok) {
    // A refusal is logged with its reason and leaves versions, reboots and next_reboot untouched.
    firmware.Edit([&](FirmwareState& s) { s.refused.push_back(std::string(spec.verb) + ": " + check.error); });
    return Reply::Bare(kRefused, "bad image");
  }
  RebootFault fault = RebootFault::None;
  std::uint32_t away_ms = 0;
  bool reboots = true;
  // The reboot decision, taking the fault, choosing the version and logging all happen under one
  // lock. The machine is called only after the lock is released, as Edit requires.
  firmware.Edit([&](FirmwareState& s) {
    // While the current user code is listed in hwboot_user_versions, any checked command skips the
    // reboot and leaves next_reboot armed. HWBOOT has no check and always reboots.
    reboots = spec.check == nullptr || !WaitsForHwboot(s);
    if (reboots) fault = std::exchange(s.next_reboot, RebootFault::None);
    away_ms = s.away_ms;
    // A user-code image without a "VERSION:" text programs legacy_version; any other image
    // programs its checked version, which may be empty.
    std::string version = spec.version && spec.version == &FirmwareVersions::user && check.version.empty()
                              ? s.legacy_version
                              : check.version;
    s.programmed.push_back(spec.version ? std::string(spec.verb) + " " + version : spec.verb);
    // With KeepsOldVersion the command is still logged in programmed, but the version stays as it
    // was.
    if (spec.version && fault != RebootFault::KeepsOldVersion) s.versions.*spec.version = version;
    // NeverLeaves counts no reboot, since the machine never leaves the bus.
    if (reboots && fault != RebootFault::NeverLeaves) ++s.reboots;
  });
  if (reboots) Reboot(machine, fault, away_ms);
  return Reply::Bare(0);
}

// Only &, < and > are replaced; quotes pass through unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

void Element(std::string& xml, const std::string& name, const std::string& text) {
  xml += "<" + name + ">" + Escaped(text) + "</" + name + ">\r\n";
}

}  // namespace

// Elements appear in this fixed order. Any name listed in omitted is skipped, e.g. omitted
// {"Board_Temp"} drops just that line.
std::string TerminfoXml(const FirmwareState& s, const std::string& id) {
  const TerminalFacts& f = s.facts;
  const std::pair<const char*, std::string> elements[] = {
      {"Alias", f.alias},
      {"Id", id},
      {"ChargeLevel", f.charge_level},
      {"Userversion", s.versions.user},
      {"Avrversion", s.versions.avr},
      {"Coreversion", s.versions.core},
      {"SafeCoreversion", s.versions.safe_core},
      {"BatCurrent", f.bat_current},
      {"BatVoltage", f.bat_voltage},
      {"Charge_Voltage", f.charge_voltage},
      {"Board_Temp", f.board_temp},
      {"Template", f.template_number},
      {"ChargeError", f.charge_error},
      {"ChargeState", f.charge_state},
      {"Time", f.time},
      {"BootTime", f.boot_time},
      {"SystemStatus", f.system_status},
      {"SystemStatusText", f.system_status_text},
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<TERMINFO>\r\n";
  for (const auto& [name, text] : elements) {
    if (std::find(s.omitted.begin(), s.omitted.end(), name) == s.omitted.end()) Element(xml, name, text);
  }
  return xml + "</TERMINFO>\r\n";
}

// A name whose lookup comes back empty is skipped. SIZE is the byte count and TIME is the write
// time in terminal seconds.
std::string DirXml(const Machine& machine) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<DIR>\r\n";
  for (const std::string& name : machine.FileNames()) {
    std::optional<StoredFile> file = machine.GetFile(name);
    if (!file) continue;
    xml += "<FILE>";
    Element(xml, "NAME", name);
    Element(xml, "SIZE", std::to_string(file->bytes.size()));
    Element(xml, "TIME", std::to_string(file->write_time));
    xml += "</FILE>\r\n";
  }
  return xml + "</DIR>\r\n";
}

void AddFirmwareCommands(Machine& machine, FirmwareCommands& firmware) {
  // The handlers capture machine and firmware by reference, so both must outlive the machine's
  // command table.
  machine.AddCommand("TERMINFO", [&machine, &firmware](const std::string& command) {
    if (command != "TERMINFO") return IllegalCommand();
    FirmwareState state = firmware.State();
    // In safe mode no reply is sent unless safe_core_answers is set; the Id element is the
    // machine's current serial.
    if (machine.SafeMode() && !state.safe_core_answers) return Reply::Silent();
    return Reply::Coded(TerminfoXml(state, machine.Serial()));
  });
  machine.AddCommand("DIR", [&machine](const std::string& command) {
    return command == "DIR" ? Reply::Coded(DirXml(machine)) : IllegalCommand();
  });
  for (const ProgramSpec& spec : kPrograms) {
    // spec refers into the kPrograms array, so each handler sees its own entry.
    machine.AddCommand(spec.verb, [&machine, &firmware, &spec](const std::string& command) {
      return Program(machine, firmware, spec, command);
    });
  }
}

}  // namespace termsim
