// The PC's record of what the machine reports about itself in its "TERMINFO" reply:
// identity, firmware versions, battery and charging, clock and boot time, template and
// system status. ParseTerminalInfo fills it from the loaded reply; some elements are read
// only from machines whose user code is new enough.
//
// Elements of the reply (children of its root, each text the value):
//   "Alias" text; "Id" hexadecimal; "ChargeLevel" unsigned; "Userversion", "Avrversion"
//   versions; "Coreversion" text; "SafeCoreversion" version (read by the version query
//   only); "BatCurrent", "BatVoltage" signed; "Charge_Voltage" signed, "Board_Temp"
//   floating point, "Template" unsigned (user code above 1.27); "ChargeError",
//   "ChargeState", "Time", "BootTime" texts; "SystemStatus", "SystemStatusText" texts
//   (user code above 1.41).
#pragma once

#include "common/version/version.h"
#include "platform/types/wintypes.h"

class xml;

// Every field starts at its "not reported" value, so a record that no reply has filled
// never holds chance contents.
struct TerminalInfo {
  BYTE reserved[80] = {};  // nothing reads or writes it
  WORD ChargeLevel = 0;
  LONG BatCurrent = 0;
  LONG BatVoltage = 0;
  double Board_Temp = -100.0;
  LONG Charge_Voltage = -1;
  char BootTime[80] = {};
  char Time[80] = {};
  char Alias[160] = {};
  char ChargeError[80] = {};
  char ChargeState[80] = {};
  DWORD Id = 0;
  Version Userversion;
  Version Avrversion;
  char Coreversion[84] = {};  // the text as sent
  char SystemStatus[80] = "NORMAL";
  char SystemStatusText[80] = "NOT SUPPORTED";
  DWORD Template = 255;
  BOOL extended = FALSE;  // the user code is newer than 1.27
};

// TRUE when every required element was read, and then info holds the new values; FALSE
// after a 'W' entry naming the first element that failed, and then info is unchanged.
// Texts longer than their fields are cut to fit.
BOOL ParseTerminalInfo(xml& tree, TerminalInfo* info);
