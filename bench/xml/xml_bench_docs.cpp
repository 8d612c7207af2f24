/*
 * Builds the three benchmark documents in memory from fixed text and counter-driven formats, so
 * every run yields the same bytes, and holds the whitespace rule that every tree's canonical form
 * applies to element text.
 */
#include <cstdio>

#include "xml_bench.h"

namespace xmlbench {

namespace {

std::string TerminalInfo() {
  return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
         "<TERMINFO>\n<Alias>Table 7</Alias>\n<Id>1A2B3C4D</Id>\n<ChargeLevel>87</ChargeLevel>\n"
         "<Userversion>1.42 08.10.06.12:58.15</Userversion>\n<Avrversion>1.41</Avrversion>\n"
         "<Coreversion>200</Coreversion>\n<SafeCoreversion>200</SafeCoreversion>\n<BatCurrent>-120</BatCurrent>\n"
         "<BatVoltage>7400</BatVoltage>\n<Charge_Voltage>8400</Charge_Voltage>\n<Board_Temp>31.5</Board_Temp>\n"
         "<Template>3</Template>\n<ChargeError>NONE</ChargeError>\n<ChargeState>CHARGING</ChargeState>\n"
         "<Time>2008.10.06 12.58:15</Time>\n<BootTime>2008.10.06 08.00:00</BootTime>\n"
         "<SystemStatus>NORMAL</SystemStatus>\n<SystemStatusText>Ready</SystemStatusText>\n</TERMINFO>\n";
}

// Adds one FILE line per counter value until the text reaches at least bytes, so it overshoots by
// under one line before the closing tag; for i = 3 the size field is 1000 + 111 = 1111 and the day
// 4.
std::string DirectoryListing(size_t bytes) {
  std::string text = "<DIR>\n";
  char line[256];
  for (unsigned i = 0; text.size() < bytes; ++i) {
    std::snprintf(line, sizeof line,
                  "<FILE><NAME>\\tmp\\deal%05u.bin</NAME><SIZE>%u</SIZE><TIME>2008.10.%02u %02u.%02u:%02u</TIME></FILE>\n",
                  i, 1000 + i * 37 % 90000, 1 + i % 28, i % 24, i % 60, (i * 7) % 60);
    text += line;
  }
  return text + "</DIR>\n";
}

std::string RecordFile(size_t bytes) {
  static const char* const kDealers[] = {"North", "East", "South", "West"};
  static const char* const kVulnerable[] = {"None", "NS", "EW", "All"};
  std::string text = "<DB>\n";
  // A record always fits the 512-byte buffer and only one can overshoot bytes, so the extra 4096
  // keeps the text from growing again.
  text.reserve(bytes + 4096);
  char record[512];
  for (unsigned i = 0; text.size() < bytes; ++i) {
    // Boards count in 32s (i = 33 gives board 2 of session 2), the dealer changes every record,
    // the vulnerability every fourth, and the score stays within -850..849.
    std::snprintf(record, sizeof record,
                  "  <RECORD>\n    <ID>%u</ID>\n    <NAME>Board %u of session %u</NAME>\n    <DEALER>%s</DEALER>\n"
                  "    <VULN>%s</VULN>\n    <HANDS>AKQJ.T98.765.432 T987.AKQ.J98.765 65432.J.AKQ.AKQJ 5.65432.T432.T98</HANDS>\n"
                  "    <SCORE>%d</SCORE>\n  </RECORD>\n",
                  i + 1, i % 32 + 1, i / 32 + 1, kDealers[i % 4], kVulnerable[(i / 4) % 4],
                  static_cast<int>(i * 37 % 1700) - 850);
    text += record;
  }
  return text + "</DB>\n";
}

}  // namespace

std::vector<Document> MakeDocuments() {
  return {{"terminfo", TerminalInfo()},
          {"dir100k", DirectoryListing(100 * 1024)},
          {"records10m", RecordFile(10 * 1024 * 1024)}};
}

// Leading tabs, line feeds and blanks are dropped, and trailing ones together with carriage
// returns and form feeds, so a leading '\r' stays; "\n  Ready \r\n" gives "Ready" and
// all-whitespace text gives "".
std::string StoreText(const std::string& text) {
  size_t first = text.find_first_not_of("\t\n ");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of("\t\n\r\f ");
  return text.substr(first, last + 1 - first);
}

}  // namespace xmlbench
