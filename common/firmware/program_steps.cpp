// The five programming steps. Each has the same shape: the file must exist, the versions
// are compared, the file becomes a temporary upload image, the image goes into the
// machine's "\tmp\" folder, the programming command follows, and with kWaitForReboot the
// step waits for the machine to come back.
#include "common/firmware/programming.h"

#include "common/datetime/datetime.h"
#include "common/fileutil/fileutil.h"
#include "common/firmware/image_conversion.h"
#include "common/firmware/temp_image.h"
#include "common/log/log.h"
#include "usbinterface.h"

using namespace firmware;

namespace {

// The version check lets the step go on.
constexpr DWORD kProceed = 0xFFFFFFFF;
// Handed to SendCommand after the timeout, together with null pointers for the other reply
// arguments.
constexpr DWORD kWholeReply = 0xFFFFFFFF;

using VersionCheck = DWORD (*)(UsbInterface& connection, const char* file, DWORD flags);
using Converter = bool (*)(const char* file, const char* image);

// One row for each firmware part, read only by RunStep. The texts are logged as they stand, and
// the timeout goes to SendCommand; judged by the 90 s the header gives, it is in milliseconds.
struct StepPlan {
  const char* title;
  const char* missing;      // takes the file name
  const char* baseName;     // the temporary image's; null: the file is uploaded as it is
  const char* machineFile;
  const char* command;
  DWORD timeout;
  const char* programming;  // 'T' entry after the conversion, or null
  DWORD success;            // the result once programmed
  // When set and the machine is in safe mode, RunStep returns kProgrammed right after the upload.
  // Only kNios2 sets it.
  bool uploadOnlyInSafeMode;
};

// Keeps a null file name out of the %s of the missing-file message.
const char* NameOf(const char* file) { return file ? file : "(null)"; }

// Each check that reads the connection's versions calls this first. A false result is logged here
// and becomes kStepFailed in the caller.
bool VersionInfo(UsbInterface& connection) {
  if (connection.GetVersionInfo()) return true;
  LOG_W("Version info failed\n");
  return false;
}

// A "VERSION:" text of the file as a version; false when it has none that parses.
bool FileVersion(const char* file, Version* version) {
  // ExtractVersionString fills this buffer. The && means Parse is never called on a file without a
  // version text.
  char text[kVersionTextSize];
  return ExtractVersionString(file, text) && version->Parse(text);
}

// Ignores the file and the flags, kSkipVersionCheck included. It refuses only a core above version
// 120, so a core of exactly 120 passes.
DWORD CheckNios1(UsbInterface& connection, const char*, DWORD) {
  if (!VersionInfo(connection)) return kStepFailed;
  if (connection.Coreversion > Version("120")) {
    char text[Version::kTextSize];
    LOG_W("Core version too new %s!\n", connection.Coreversion.Format(text));
    return kStepFailed;
  }
  return kProceed;
}

// The two buffers are reused by each pair of lines, since every LOG_T has formatted its text
// before the next Format overwrites it.
void TraceUserCodes(const Version& machine, const Version& given) {
  char text[Version::kTextSize];
  char time[kDateTimeTextSize];
  LOG_T("Terminal usercode is %s\n", machine.Format(text));
  LOG_T("Given    usercode is %s\n", given.Format(text));
  LOG_T("Terminal usercode compile :  %s\n", FormatTime64(machine.GetBuildTime(), time));
  LOG_T("Given    usercode compile :  %s\n", FormatTime64(given.GetBuildTime(), time));
}

// Unlike CheckCoreFile, this fetches the version info before it looks at kSkipVersionCheck, so a
// failing query fails the step even with that flag set.
DWORD CheckNios2(UsbInterface& connection, const char* file, DWORD flags) {
  // The safe core answers no query: its user code is replaced whatever it is.
  if (connection.IsSafeMode()) return kProceed;
  if (!VersionInfo(connection)) return kStepFailed;
  if (flags & kSkipVersionCheck) return kProceed;
  Version given;
  if (!FileVersion(file, &given)) {
    LOG_W("Illigal version in UsercodeFile\n");
    return kStepFailed;
  }
  TraceUserCodes(connection.Userversion, given);
  if (connection.Userversion == given) {
    LOG_T("Usercode is up to date\n");
    return kUpToDate;
  }
  // Equality returned above, so this is a strictly newer machine. With kProgramIfNewer it falls
  // through to the core check, which can still refuse.
  if (connection.Userversion >= given) {
    LOG_T("Usercode is newer in terminal\n");
    if (!(flags & kProgramIfNewer)) return kMachineNewer;
  }
  // User code of this form runs only on a core that is new enough.
  if (connection.Coreversion < Version("200")) {
    char text[Version::kTextSize];
    LOG_W("Core version too old  %s!\n", connection.Coreversion.Format(text));
    return kStepFailed;
  }
  return kProceed;
}

enum class CorePart { Core, SafeCore };

// This tests kSkipVersionCheck before VersionInfo, so with that flag no query is made at all.
DWORD CheckCoreFile(UsbInterface& connection, const char* file, DWORD flags, CorePart part) {
  if (flags & kSkipVersionCheck) return kProceed;
  if (!VersionInfo(connection)) return kStepFailed;
  DWORD code = 0;
  Version given;
  // The file's version comes from a code word stored in the core file. Either step failing counts
  // as an unreadable version.
  if (!GetCoreFileUserCode(file, &code) || !ParseCoreUserCode(code, &given)) {
    if (part == CorePart::Core) LOG_W("Illigal version in corefile %s\n", file);
    else LOG_W("Illigal version in safecorefile\n");
    return kStepFailed;
  }
  // Both parts share the comparison and differ only in which of the machine's versions they
  // compare against.
  const Version& machine = part == CorePart::Core ? connection.Coreversion : connection.SafeCoreversion;
  if (machine == given) {
    if (part == CorePart::SafeCore) LOG_T("SafeCore is up to date\n");
    return kUpToDate;
  }
  if (machine >= given) {
    if (part == CorePart::Core) LOG_T("Terminal core is newer !\n");
    else LOG_T("Terminal safecore is newer !\n");
    if (!(flags & kProgramIfNewer)) return kMachineNewer;
  }
  return kProceed;
}

DWORD CheckCore(UsbInterface& connection, const char* file, DWORD flags) {
  return CheckCoreFile(connection, file, flags, CorePart::Core);
}

DWORD CheckSafeCore(UsbInterface& connection, const char* file, DWORD flags) {
  return CheckCoreFile(connection, file, flags, CorePart::SafeCore);
}

// Unlike CheckNios2 there is no safe-mode shortcut, so the version query must succeed first.
DWORD CheckAvr(UsbInterface& connection, const char* file, DWORD flags) {
  if (!VersionInfo(connection)) return kStepFailed;
  if (flags & kSkipVersionCheck) return kProceed;
  Version given;
  if (!FileVersion(file, &given)) {
    LOG_W("Illigal version in AvrcodeFile\n");
    return kStepFailed;
  }
  if (connection.Avrversion == given) {
    LOG_T("Avr is up to date\n");
    return kUpToDate;
  }
  if (connection.Avrversion > given) {
    LOG_T("Avrcode is newer in terminal !\n");
    if (!(flags & kProgramIfNewer)) return kMachineNewer;
  }
  return kProceed;
}

// The conversions write the temporary image only as a new file.
bool Nios1(const char* file, const char* image) { return ConvertNios1Image(file, image, ImageCreation::Exclusive) != 0; }
// The Nios converters succeed on a nonzero result. The two core converters differ only in the
// third argument, 0 for the core and 1 for the safe core.
bool Nios2(const char* file, const char* image) { return ConvertNios2Image(file, image, ImageCreation::Exclusive) != 0; }
bool Core(const char* file, const char* image) { return ConvertCoreImage(file, image, 0, ImageCreation::Exclusive); }
bool SafeCore(const char* file, const char* image) { return ConvertCoreImage(file, image, 1, ImageCreation::Exclusive); }

// The double pointer lets the reboot wait replace the caller's connection. The id is read before
// the wait because the old connection is deleted there.
DWORD RunStep(UsbInterface** connection, const char* file, DWORD flags, const StepPlan& step, VersionCheck check,
              Converter convert) {
  LOG_T("%s", step.title);
  if (!*connection) {
    LOG_W("No device\n");
    return kStepFailed;
  }
  // The file is checked before the device is queried.
  if (!file || !FileExists(file)) {
    LOG_W(step.missing, NameOf(file));
    return kStepFailed;
  }
  UsbInterface& machine = **connection;
  DWORD id = machine.GetTerminalId();
  DWORD verdict = check(machine, file, flags);
  // kStepFailed, kUpToDate and kMachineNewer all end the step here, and nothing is uploaded.
  if (verdict != kProceed) return verdict;

  // Built even when no conversion follows. Its destructor deletes the file only after MarkCreated,
  // so every early return below cleans up a converted image.
  TempImage temp(id, step.baseName ? step.baseName : "");
  const char* upload = file;
  if (step.baseName) {
    // convert is null only for the AVR step, whose null baseName keeps this call from being
    // reached.
    if (!convert(file, temp.Path())) {
      LOG_W("Error creating binary file \n");
      return kStepFailed;
    }
    // Marked only after a successful conversion. An exclusive conversion that fails is never
    // recorded as created, so its file is never deleted.
    temp.MarkCreated();
    upload = temp.Path();
  }
  if (step.programming) LOG_T("%s", step.programming);
  // UploadFile reports success with 0.
  if (machine.UploadFile(upload, step.machineFile) != 0) {
    LOG_W("Error uploading file\n");
    return kStepFailed;
  }
  // The safe core programs what it is given by itself: no command follows.
  if (step.uploadOnlyInSafeMode && machine.IsSafeMode()) return kProgrammed;
  if (!machine.SendCommand(step.command, step.timeout, nullptr, kWholeReply, nullptr)) {
    LOG_W("Error sending command \n");
    return kStepFailed;
  }
  // Deleted before a reboot wait that may take minutes.
  temp.Remove();
  if (!(flags & kWaitForReboot)) return step.success;
  // Deletes the connection that machine refers to, so machine must not be used after this call.
  WaitForReappear(id, connection);
  if (!*connection) {
    LOG_W("Device did no reappear\n");
    return kStepFailed;
  }
  return step.success;
}

// The legacy step reports 1 even when it has programmed.
const StepPlan kNios1{"Programming NIOS 1\n", "Nios1 file %s does not exist\n", "NiosCode1.bin", "\\tmp\\NiosCode.bin",
                      "PROGNIOS", 15000, "Programming NIOS 1 \n", kUpToDate, false};
// Shares the machine file and command with kNios1, and is the only plan that sets
// uploadOnlyInSafeMode.
const StepPlan kNios2{"Programming NIOS 2\n", "Nios2file %s does not exist\n", "NiosCode2.bin", "\\tmp\\NiosCode.bin",
                      "PROGNIOS", 15000, "Programming NIOS 2 \n", kProgrammed, true};
// The core and the safe core both upload to flash.bin and allow 90000 for their command.
const StepPlan kCore{"Programming core \n", "Corefile %s does not exist\n", "core.bin", "\\tmp\\flash.bin",
                     "PROGFLASH", 90000, nullptr, kProgrammed, false};
const StepPlan kSafeCore{"Programming safe core \n", "Safecorefile %s does not exist\n", "safecore.bin",
                         "\\tmp\\flash.bin", "PROGFLASHSAFE", 90000, nullptr, kProgrammed, false};
// With no baseName, the AVR file is uploaded unconverted.
const StepPlan kAvr{"Programming AVR \n", "Avrfile %s does not exist\n", nullptr, "\\tmp\\AvrCode.bin",
                    "PROGAVR", 20000, nullptr, kProgrammed, false};

}  // namespace

DWORD ProgramNios1(UsbInterface** connection, const char* file, DWORD flags) {
  return RunStep(connection, file, flags, kNios1, CheckNios1, Nios1);
}

DWORD ProgramNios2(UsbInterface** connection, const char* file, DWORD flags) {
  return RunStep(connection, file, flags, kNios2, CheckNios2, Nios2);
}

DWORD ProgramCore(UsbInterface** connection, const char* file, DWORD flags) {
  return RunStep(connection, file, flags, kCore, CheckCore, Core);
}

DWORD ProgramSafeCore(UsbInterface** connection, const char* file, DWORD flags) {
  return RunStep(connection, file, flags, kSafeCore, CheckSafeCore, SafeCore);
}

DWORD ProgramAvr(UsbInterface** connection, const char* file, DWORD flags) {
  // A null converter is passed because kAvr has no baseName.
  return RunStep(connection, file, flags, kAvr, CheckAvr, nullptr);
}
