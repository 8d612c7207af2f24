/*
 * Fills a TerminalInfo from a parsed reply in five steps: identity, versions, battery, states and
 * system status. Each step reads elements into a working copy and stops at the first failure,
 * which leaves the caller's record untouched. Versions must run before Battery and SystemStatus,
 * because both test the Userversion it has just read.
 */
#include "mfcctrls/terminfo/terminal_info.h"

#include <cstdio>

#include "common/log/log.h"
#include "common/xml/xml.h"

namespace {

// Reads into a working copy; the first missing or unreadable element ends the parse.
class TermInfoReader {
 public:
  // Holds references only, so each step writes straight into the working copy.
  TermInfoReader(xml& tree, TerminalInfo& info) : m_tree(tree), m_info(info) {}

  bool Identity();
  bool Versions();
  bool Battery();
  bool States();
  bool SystemStatus();

 private:
  xml& m_tree;
  TerminalInfo& m_info;
};

// A version element: 1 missing or empty, 2 unreadable, 0 read.
int ReadVersion(xml& tree, const char* tag, Version* version, char (&text)[80]) {
  // A missing element returns 1 before any parse is tried. On 2, text still holds the unreadable
  // value for the log.
  if (!tree.GetValue(tag, text)) return 1;
  return version->Parse(text) ? 0 : 2;
}

bool TermInfoReader::Identity() {
  if (!m_tree.GetValue("Alias", m_info.Alias)) {
    LOG_W("Alias parse error\n");
    return false;
  }
  if (!m_tree.GetHex("Id", &m_info.Id)) {
    LOG_W("Id parse error\n");
    return false;
  }
  DWORD charge = 0;
  if (!m_tree.GetUInt("ChargeLevel", &charge)) {
    LOG_W("ChargeLevel parse error\n");
    return false;
  }
  LOG_T("Charge is %u\n", charge);
  // The charge is narrowed to a WORD, so values above 65535 wrap.
  m_info.ChargeLevel = static_cast<WORD>(charge);
  return true;
}

bool TermInfoReader::Versions() {
  char text[80];
  switch (ReadVersion(m_tree, "Userversion", &m_info.Userversion, text)) {
    case 1: LOG_W("UserVersion parse error 1\n"); return false;
    case 2:
      LOG_W("UserVersion parse error 2\n");
      LOG_I("\t%s\n", text);
      return false;
  }
  // The extended flag is true only for a user version above 1.27.
  m_info.extended = m_info.Userversion > Version("1.27");
  switch (ReadVersion(m_tree, "Avrversion", &m_info.Avrversion, text)) {
    case 1: LOG_W("AVRVersion parse error 1\n"); return false;
    case 2: LOG_W("AvrVersion parse error 2 %s\n", text); return false;
  }
  if (!m_tree.GetValue("Coreversion", m_info.Coreversion)) {
    LOG_W("CoreVersion parse error\n");
    return false;
  }
  return true;
}

bool TermInfoReader::Battery() {
  if (!m_tree.GetInt("BatCurrent", &m_info.BatCurrent)) {
    LOG_W("BatCurrent parse error\n");
    return false;
  }
  if (!m_tree.GetInt("BatVoltage", &m_info.BatVoltage)) {
    LOG_W("BatVoltage parse error\n");
    return false;
  }
  // A user version of 1.27 or older is not greater than 1.27, so it takes the not-reported values
  // and succeeds without reading the three elements.
  if (!(m_info.Userversion > Version("1.27"))) {
    m_info.Charge_Voltage = -1;
    m_info.Board_Temp = -100.0;
    m_info.Template = 255;
    return true;
  }
  if (!m_tree.GetInt("Charge_Voltage", &m_info.Charge_Voltage)) {
    LOG_W("Charge_Voltage parse error\n");
    return false;
  }
  if (!m_tree.GetDouble("Board_Temp", &m_info.Board_Temp)) {
    LOG_W("Board_temp parse error\n");
    return false;
  }
  // Not every machine of this age reports its template: that is no failure.
  if (!m_tree.GetUInt("Template", &m_info.Template)) {
    LOG_W("Template parse error\n");
    m_info.Template = 255;
  }
  return true;
}

bool TermInfoReader::States() {
  if (!m_tree.GetValue("ChargeError", m_info.ChargeError)) {
    LOG_W("ChargeError parse error\n");
    return false;
  }
  if (!m_tree.GetValue("ChargeState", m_info.ChargeState)) return false;
  if (!m_tree.GetValue("Time", m_info.Time)) {
    LOG_W("Time parse error\n");
    return false;
  }
  if (!m_tree.GetValue("BootTime", m_info.BootTime)) {
    LOG_W("BootTime parse error\n");
    return false;
  }
  return true;
}

bool TermInfoReader::SystemStatus() {
  // Only a user version above 1.41 reads the status; older ones get the fixed "NORMAL" and "NOT
  // SUPPORTED".
  if (!(m_info.Userversion > Version("1.41"))) {
    std::snprintf(m_info.SystemStatus, sizeof m_info.SystemStatus, "%s", "NORMAL");
    std::snprintf(m_info.SystemStatusText, sizeof m_info.SystemStatusText, "%s", "NOT SUPPORTED");
    return true;
  }
  if (!m_tree.GetValue("SystemStatus", m_info.SystemStatus)) {
    LOG_W("Systemstatus parse error\n");
    return false;
  }
  if (!m_tree.GetValue("SystemStatusText", m_info.SystemStatusText)) {
    LOG_W("SystemstatusText parse error\n");
    return false;
  }
  return true;
}

}  // namespace

BOOL ParseTerminalInfo(xml& tree, TerminalInfo* info) {
  // The parser already drops the blanks, tabs and line feeds in front of a text.
  TerminalInfo TermInfoBuffer = *info;
  TermInfoReader reader(tree, TermInfoBuffer);
  // The short-circuit order is the step order.
  if (!reader.Identity() || !reader.Versions() || !reader.Battery() || !reader.States() || !reader.SystemStatus())
    return FALSE;
  *info = TermInfoBuffer;
  return TRUE;
}
