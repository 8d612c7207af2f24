// The firmware update of one machine: a step per firmware part (the user code in its
// legacy and current forms, the core, the safe core, the microcontroller), each comparing
// versions, converting the file into a temporary upload image, uploading it into the
// machine's "\tmp\" folder and sending the programming command; the wait for the machine's
// reboot; and SafeUpdate, which runs the whole update in its fixed order.
//
// Every call works on a pointer to the caller's connection pointer: a reboot replaces the
// connection, and a machine that does not come back leaves it null. Everything blocks the
// calling thread (a programming command may take 90 s, a reboot minutes).
#pragma once

#include "platform/types/wintypes.h"

class UsbInterface;

namespace firmware {

// Step flags.
constexpr DWORD kWaitForReboot = 1;     // wait for the reboot and reconnect after the command
constexpr DWORD kProgramIfNewer = 2;    // program even when the machine's version is newer
constexpr DWORD kSkipVersionCheck = 4;  // do not compare versions

// Step results (and SafeUpdate's).
constexpr DWORD kStepFailed = 0;
constexpr DWORD kUpToDate = 1;
constexpr DWORD kMachineNewer = 2;
constexpr DWORD kProgrammed = 3;

// Pings and searches of the reboot wait, one a second.
constexpr int kReappearTries = 182;

}  // namespace firmware

DWORD ProgramNios1(UsbInterface** connection, const char* file, DWORD flags);
DWORD ProgramNios2(UsbInterface** connection, const char* file, DWORD flags);
DWORD ProgramCore(UsbInterface** connection, const char* file, DWORD flags);
DWORD ProgramSafeCore(UsbInterface** connection, const char* file, DWORD flags);
DWORD ProgramAvr(UsbInterface** connection, const char* file, DWORD flags);

// Waits until the machine has left and come back: *connection is then its new connection,
// armed for the next exchange, or null when it never left or never came back.
void WaitForReappear(DWORD id, UsbInterface** connection);

// 1 when every file of an update exists (legacy may be null: "update.dat"; it is needed
// only by a machine whose user code is older than 1.26.1.6).
BOOL CheckUpdateFiles(UsbInterface** connection, const char* core, const char* safeCore, const char* avr,
                      const char* userCode, const char* legacy);
// The whole update: 0 failure, 1 nothing to do, 2 a part of the machine is newer, 3
// something was programmed.
DWORD SafeUpdate(UsbInterface** connection, const char* core, const char* safeCore, const char* avr,
                 const char* userCode, const char* legacy, DWORD flags);
