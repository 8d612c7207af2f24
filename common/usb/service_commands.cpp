// The machine's service operations: erase a file, fetch its log, set its clock, switch its
// activity and attention signal; and what it sent unasked (log lines, user status).
#include <cstdio>
#include <cstring>

#include "common/log/log.h"
#include "common/usb/link_internal.h"
#include "platform/afx/cstring.h"
#include "platform/kernel/files.h"
#include "platform/kernel/time.h"
#include "usbinterface.h"
#include "platform/kernel/regular_stream.h"

namespace {

constexpr DWORD kNoReply = 0xFFFFFFFF;
constexpr DWORD kEraseWaitMs = 10000;
constexpr DWORD kCommandWaitMs = 1000;
constexpr int kSettimeTries = 5;
constexpr char MainLogFile[] = "NiosLog.txt";
constexpr char kFetchedLog[] = ".\\tmp\\log.tmp";
constexpr char kMachineLog[] = "log.tmp";

// Formats a command into CommandStr; false when it would not travel whole (a command
// packet carries 61 characters, so a longer one would reach the machine cut short).
template <class... Args>
bool FormatCommand(char (&CommandStr)[80], const char* format, Args... args) {
  // snprintf returns the length the whole text would have, even when the 80-byte buffer cuts it
  // short, so any command over 61 characters fails the check. For example, "ERASE " and a
  // 56-character name make 62.
  int length = std::snprintf(CommandStr, sizeof CommandStr, format, args...);
  return length >= 0 && static_cast<std::size_t>(length) <= usbpacket::kCommandTextSize;
}

}  // namespace

BOOL UsbInterface::EraseFile(const char* machineName) {
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return FALSE;
  }
  char CommandStr[80];
  // A name cut short could name another file, which the machine would erase instead.
  if (!machineName || !FormatCommand(CommandStr, "ERASE %s", machineName)) {
    LOG_W("File name too long to erase: %s\n", machineName ? machineName : "");
    return FALSE;
  }
  // Erasing on the machine gets ten seconds to answer; every other command here gets one.
  return DoSendCommand(CommandStr, kEraseWaitMs, nullptr, kNoReply, nullptr);
}

BOOL UsbInterface::GetLog(DWORD argument) {
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return FALSE;
  }
  LOG_T("Getting log II\n");
  // The argument may one day name another target; today every fetch goes to one file.
  static_cast<void>(argument);
  const char* target = MainLogFile;
  if (!DoSendCommand("SWAPLOG", kCommandWaitMs, nullptr, kNoReply, nullptr)) {
    LOG_I("Error sending SWAPLOG\n");
    return FALSE;
  }
  if (DownloadFile(kMachineLog, kFetchedLog, kDownloadSetCreationTime | kDownloadSetWriteTime) != kTransferOk) {
    LOG_I("Error downloading file \n");
    return FALSE;
  }
  // Opened for appending, so the logs of earlier fetches stay ahead of this one.
  std::FILE* out = std::fopen(platform::kernel::NativePath(target).c_str(), "a");
  if (!out) {
    LOG_I("Error opening %s\n", target);
    return FALSE;
  }
  std::FILE* in = platform::kernel::OpenRegularStream(platform::kernel::NativePath(kFetchedLog).c_str());
  if (!in) {
    LOG_I("Error opening .\\tmp\\log.tmp\n");
    std::fclose(out);
    return FALSE;
  }
  SYSTEMTIME now;
  // The banner carries UTC, while Settime sends the machine local time.
  GetSystemTime(&now);
  std::fprintf(out, "******* %04u %02u %02u %02u %02u %02u *********\n", now.wYear, now.wMonth, now.wDay, now.wHour,
               now.wMinute, now.wSecond);
  for (int c; (c = std::fgetc(in)) != EOF;) std::fputc(c, out);
  std::fclose(in);
  std::fclose(out);
  // This call takes a HardwareLock of its own while this method still holds one.
  if (!EraseFile(kMachineLog)) {
    LOG_I("Error erasing file in terminal\n");
    return FALSE;
  }
  return TRUE;
}

BOOL UsbInterface::Settime() {
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return FALSE;
  }
  // Tries counts down from 4 to 0, and each retry waits 500 ms longer: 1000, 1500, 2000, 2500 and
  // 3000 ms. The clock is read again each time, so a retry never sends a stale time.
  for (int tries = kSettimeTries - 1; tries >= 0; --tries) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char CommandStr[80];
    // The result is not checked; the widest SETTIME text is 32 characters, well under 61.
    FormatCommand(CommandStr, "SETTIME %04u %02u %02u %02u %02u %02u %04u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, now.wMilliseconds);
    DWORD timeout = kCommandWaitMs + 500 * static_cast<DWORD>(kSettimeTries - 1 - tries);
    if (DoSendCommand(CommandStr, timeout, nullptr, kNoReply, nullptr)) return TRUE;
    LOG_W("settime failed %i\n", tries);
  }
  LOG_W("Settime failed\n");
  return FALSE;
}

BOOL UsbInterface::SetActive(int value) { return ValueCommand("SETACTIVE %i", value, "SetActive failed\n"); }

BOOL UsbInterface::SetAttention(int value) { return ValueCommand("ATTENTION %i", value, "SetAttention failed\n"); }

// SetActive and SetAttention share this method; failure holds the message it logs when the machine
// does not take the command.
BOOL UsbInterface::ValueCommand(const char* format, int value, const char* failure) {
  HardwareLock lock(this);
  if (!lock.Lock()) {
    LOG_W("Hardware TO\n");
    return FALSE;
  }
  char CommandStr[80];
  FormatCommand(CommandStr, format, value);
  if (DoSendCommand(CommandStr, kCommandWaitMs, nullptr, kNoReply, nullptr)) return TRUE;
  LOG_W("%s", failure);
  return FALSE;
}

// Appends to out rather than replacing it, and consumes every queued line while the log lock is
// held.
BOOL UsbInterface::GetTerminalLog(CString& out) {
  if (!LockLog()) {
    LOG_W("Locking log failed\n");
    return FALSE;
  }
  for (; !m_machineLog.empty(); m_machineLog.pop_front()) out += m_machineLog.front().text;
  ReleaseLog();
  return TRUE;
}

// True only while the last stored unasked packet is of the user-status type.
BOOL UsbInterface::HasUserStatus() const { return m_userStatus.Type() == kPacketUserStatus; }

BOOL UsbInterface::UserStatusChanged(DWORD flags) {
  // Read as a signed byte, so 0xFF counts as -1.
  int value = static_cast<signed char>(m_userStatus.Get8(usbpacket::kUserStatusValue));
  if (value != m_lastUserStatus) {
    m_lastUserStatus = value;
    ++m_userStatusChanges;
  }
  // A change stays reported until a call with bit 0 of flags clears the count. For example, last
  // value 3 and stored 5: the count becomes 1 and TRUE is returned. With flags 1 the count is
  // cleared, so a later call with 5 still stored returns FALSE.
  if (m_userStatusChanges == 0) return FALSE;
  if (flags & 1) m_userStatusChanges = 0;
  return TRUE;
}

// Answers for the deadline set before, then, when ms is non-zero, sets a new one from now; ms 0
// only asks. For example, set with 500 at tick 1000, it reports TRUE from tick 1501.
BOOL UsbInterface::DeadlinePassed(DWORD ms) {
  DWORD now = GetTickCount();
  // The deadline starts all ones, meaning none is set yet.
  BOOL passed = m_deadline != 0xFFFFFFFF && link_internal::TickPast(now, m_deadline);
  // The sum may wrap past 32 bits; TickPast compares wrap-safe.
  if (ms != 0) m_deadline = now + ms;
  return passed;
}
