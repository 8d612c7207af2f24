// The machine's XML queries: "TERMINFO" (its terminal information) and "DIR" (its files)
// loaded into a tree, and the version query that reads the four firmware versions from
// the terminal information into the connection.
#include <vector>

#include "common/log/log.h"
#include "common/log/trace.h"
#include "common/xml/xml.h"
#include "usbinterface.h"

namespace {

// The reply buffer: a reply must leave room for the zero behind it.
constexpr DWORD kReplySize = 102400;

struct XmlQuery {
  const char* command;
  DWORD timeout;
  const char* title;
  const char* sendFailed;
  bool countInError;  // the size error names the byte count
  bool dumpTrace;     // a failed exchange also writes the trace history to "test.txt"
};

constexpr XmlQuery kTerminfo{"TERMINFO", 5000, "Terminfo\n", "Send TERMINFO failed\n", true, true};
constexpr XmlQuery kTermdir{"DIR", 12000, "Termdir\n", "Send DIR failed\n", false, false};

// The query's reply parsed into tree, which starts empty: whatever fails, nothing of an
// earlier query is left in it.
BOOL LoadXmlReply(UsbInterface& connection, const XmlQuery& query, xml& tree) {
  tree.Clear();
  HardwareLock lock(&connection);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return FALSE;
  }
  std::vector<char> reply(kReplySize, 0);
  LOG_T("%s", query.title);
  DWORD count = 0;
  if (!connection.DoSendCommand(query.command, query.timeout, reply.data(), kReplySize, &count)) {
    LOG_W("%s", query.sendFailed);
    if (query.dumpTrace) LogDumpTrace(0, "test.txt");
    return FALSE;
  }
  if (count == 0 || count >= kReplySize) {
    if (query.countInError) LOG_W("Buffer read error %i\n", static_cast<int>(count));
    else LOG_W("Buffer read error\n ");
    return FALSE;
  }
  reply[count] = 0;
  if (!tree.LoadFromBuffer(reply.data(), count, xml::kNoContentsLimit, xml::kNoLevelLimit, 0)) {
    LOG_W("Buffer load failed\n");
    tree.Clear();
    return FALSE;
  }
  return TRUE;
}

// One version element into its field; the field changes only when the text parses.
enum class VersionRead { Ok, Missing, Unreadable };

VersionRead ReadVersion(xml& tree, const char* tag, Version* field, char (&str)[80]) {
  if (!tree.GetValue(tag, str)) return VersionRead::Missing;
  Version parsed;
  if (!parsed.Parse(str)) return VersionRead::Unreadable;
  *field = parsed;
  return VersionRead::Ok;
}

}  // namespace

BOOL UsbInterface::Terminfo(xml& tree, DWORD /*flag*/) {
  if (!LoadXmlReply(*this, kTerminfo, tree)) return FALSE;
  tree.GoRoot();
  LOG_T("Termdir done OK\n");
  return TRUE;
}

BOOL UsbInterface::Termdir(xml& tree, DWORD /*flag*/) {
  if (!LoadXmlReply(*this, kTermdir, tree)) return FALSE;
  LOG_T("Termdir done OK\n");
  return TRUE;
}

BOOL UsbInterface::GetVersionInfo() {
  LOG_T("GetVersionInfo void\n");
  xml tree;
  if (!Terminfo(tree, 0)) {
    LOG_W("Terminfo failed\n");
    return FALSE;
  }
  return GetVersionInfo(tree);
}

BOOL UsbInterface::GetVersionInfo(xml& tree) {
  LOG_T("GetVersionInfo info\n");
  if (IsSafeMode()) {
    // The safe core reports nothing; these are the versions it stands for.
    LOG_T("SafeMode version\n");
    Coreversion.Parse("200");
    Avrversion.Parse("1.40");
    Userversion.Parse("0.00");
    return TRUE;
  }
  char str[80];
  switch (ReadVersion(tree, "Userversion", &Userversion, str)) {
    case VersionRead::Missing: LOG_W("UserVersion parse error 1\n"); return FALSE;
    case VersionRead::Unreadable:
      LOG_W("UserVersion parse error 2\n");
      LOG_W("\t%s\n", str);
      return FALSE;
    case VersionRead::Ok: break;
  }
  switch (ReadVersion(tree, "Avrversion", &Avrversion, str)) {
    case VersionRead::Missing: LOG_W("AVRVersion parse error 1\n"); return FALSE;
    case VersionRead::Unreadable: LOG_W("AvrVersion parse error 2 %s\n", str); return FALSE;
    case VersionRead::Ok: break;
  }
  switch (ReadVersion(tree, "Coreversion", &Coreversion, str)) {
    case VersionRead::Missing: LOG_W("CoreVersion parse error 1\n"); return FALSE;
    case VersionRead::Unreadable: LOG_W("Coreversion parse error 2 %s\n", str); return FALSE;
    case VersionRead::Ok: break;
  }
  if (!(Avrversion >= Version("1.41") && Userversion >= Version("1.30"))) {
    LOG_W("Terminal does not support safecoreversion query\n");
    SafeCoreversion.Parse("0");
    return TRUE;
  }
  switch (ReadVersion(tree, "SafeCoreversion", &SafeCoreversion, str)) {
    case VersionRead::Missing: LOG_W("SafeCoreVersion parse error 1\n"); return FALSE;
    case VersionRead::Unreadable: LOG_W("SafeCoreversion parse error 2 %s\n", str); return FALSE;
    case VersionRead::Ok: break;
  }
  return TRUE;
}
