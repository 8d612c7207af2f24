// The whole update of one machine in its fixed order: a legacy machine first gets the
// legacy user code; then the core, the user code, (on a legacy machine a reboot), the
// microcontroller and the safe core.
#include <cstdio>

#include "common/fileutil/fileutil.h"
#include "common/firmware/programming.h"
#include "common/log/log.h"
#include "usbinterface.h"

using namespace firmware;

namespace {

constexpr char kDefaultLegacy[] = "update.dat";
constexpr DWORD kWholeReply = 0xFFFFFFFF;

// The legacy image's name: at most 255 characters of the one given, or the default.
std::string LegacyName(const char* legacy) {
  char name[256];
  std::snprintf(name, sizeof name, "%s", legacy ? legacy : kDefaultLegacy);
  return name;
}

bool Exists(const char* file) { return file && FileExists(file); }
const char* NameOf(const char* file) { return file ? file : "(null)"; }

// The steps' results as SafeUpdate goes on: 0 and 2 end it.
struct UpdateRun {
  int programmed = 0;
  // Counts a programming; kProceed unless the step's result ends the update.
  DWORD Step(DWORD result, const char* failed, const char* newer) {
    if (result == kStepFailed) {
      LOG_W("%s", failed);
      return kStepFailed;
    }
    if (result == kMachineNewer) {
      if (newer) LOG_W("%s", newer);
      return kMachineNewer;
    }
    if (result == kProgrammed) ++programmed;
    return kProceed;
  }
  static constexpr DWORD kProceed = 0xFFFFFFFF;
};

// The legacy user code first, on a machine older than 1.26.1.6; it must then report
// exactly 1.26.1.6.
bool UpdateLegacyUserCode(UsbInterface** connection, const char* legacy, UpdateRun& run) {
  LOG_I("Legacy usercode !!\n");
  ++run.programmed;
  std::string name = LegacyName(legacy);
  if (ProgramNios1(connection, name.c_str(), kWaitForReboot) == kStepFailed) {
    LOG_W("Failed to upload the update image !!\n");
    return false;
  }
  if (!(*connection)->GetVersionInfo()) {
    LOG_W("Version info failed\n");
    return false;
  }
  if (!((*connection)->Userversion == Version("1.26.1.6"))) {
    LOG_W("Illigal version\n");
    return false;
  }
  return true;
}

// A legacy machine takes its new core and user code on one reboot.
bool RebootLegacyMachine(UsbInterface** connection) {
  LOG_T("Sending reboot command\n");
  DWORD id = (*connection)->GetTerminalId();
  if (!(*connection)->SendCommand("HWBOOT", 2000, nullptr, kWholeReply, nullptr)) {
    LOG_W("Error sending command \n");
    return false;
  }
  WaitForReappear(id, connection);
  if (*connection) return true;
  LOG_W("Device did no reappear\n");
  return false;
}

}  // namespace

BOOL CheckUpdateFiles(UsbInterface** connection, const char* core, const char* safeCore, const char* avr,
                      const char* userCode, const char* legacy) {
  const struct {
    const char* file;
    const char* missing;
  } files[] = {{avr, "Avrfile %s not found\n"},
               {core, "Corefile %s not found\n"},
               {safeCore, "Safecore %s not found\n"},
               {userCode, "Usercode %s not found\n"}};
  for (const auto& f : files) {
    if (Exists(f.file)) continue;
    LOG_W(f.missing, NameOf(f.file));
    return FALSE;
  }
  if (!*connection) {
    LOG_W("No device\n");
    return FALSE;
  }
  if ((*connection)->IsSafeMode()) return TRUE;
  if (!(*connection)->GetVersionInfo()) {
    LOG_W("Version info failed\n");
    return FALSE;
  }
  if ((*connection)->Userversion < Version("1.26.1.6")) {
    std::string name = LegacyName(legacy);
    if (!FileExists(name.c_str())) {
      LOG_W("%s not found\n", name.c_str());
      return FALSE;
    }
  }
  return TRUE;
}

DWORD SafeUpdate(UsbInterface** connection, const char* core, const char* safeCore, const char* avr,
                 const char* userCode, const char* legacy, DWORD flags) {
  LOG_T("Safe update\n");
  if (!CheckUpdateFiles(connection, core, safeCore, avr, userCode, legacy)) {
    LOG_W("Safe update need more files\n");
    return kStepFailed;
  }
  UsbInterface* machine = *connection;
  if (machine->IsSafeMode()) {
    // The safe core takes the user code and starts it; the rest of the update is for a
    // run once the machine is back in its normal firmware.
    LOG_W("Terminal is in safe mode\n");
    machine->Coreversion.Parse("200");
    if (ProgramNios2(connection, userCode, kWaitForReboot) == kStepFailed) {
      LOG_W("Usercode update in safemode failed\n");
      return kStepFailed;
    }
    return kProgrammed;
  }
  if (!machine->GetVersionInfo()) {
    LOG_W("Version info failed\n");
    return kStepFailed;
  }
  UpdateRun run;
  bool legacyMachine = machine->Userversion <= Version("1.26.1.7");
  if (machine->Userversion < Version("1.26.1.6") && !UpdateLegacyUserCode(connection, legacy, run))
    return kStepFailed;

  DWORD result = run.Step(ProgramCore(connection, core, legacyMachine ? flags : flags | kWaitForReboot),
                          "Error uploading Core\n", "Error uploading Core - version is newer\n");
  if (result != UpdateRun::kProceed) return result;
  result = run.Step(ProgramNios2(connection, userCode, legacyMachine ? flags | kSkipVersionCheck : flags | kWaitForReboot),
                    "Error uploading usercode\n", "Error uploading usercode - version is newer\n");
  if (result != UpdateRun::kProceed) return result;
  if (legacyMachine && !RebootLegacyMachine(connection)) return kStepFailed;
  result = run.Step(ProgramAvr(connection, avr, flags | kWaitForReboot), "Error uploading avr code\n",
                    "Error uploading avrcode - version is newer\n");
  if (result != UpdateRun::kProceed) return result;
  result = run.Step(ProgramSafeCore(connection, safeCore, flags | kWaitForReboot), "Error uploading safe core image \n",
                    nullptr);
  if (result != UpdateRun::kProceed) return result;
  LOG_T("We're all set :-)\n");
  return run.programmed > 0 ? kProgrammed : kUpToDate;
}
