/*
 * Feeds hand-built log records to LogFormatEntry and compares the exact line it writes. TextEntry
 * fills a text record with a fixed time, type, file and line, so only the thread, the millisecond
 * column, the message, the kind and the flags vary between cases. Format runs the formatter into a
 * stack buffer of kLogLineSize bytes. The cases pin the column layout, the escaping of control
 * bytes as \xNN, the cut of full fields and the layout of a hex dump.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/log/log_write.h"
#include "log_fixture.h"
#include "platform/kernel/thread.h"

namespace {

// The type, the time 14:03:07.089, the file and the line stay fixed, so every expected line below
// shares the same middle columns; e{} zeroes the record, and copying at most sizeof e.msg - 1
// bytes keeps the last byte of msg a terminator.
t_logentry TextEntry(DWORD thread_id, DWORD ms, const char* msg) {
  t_logentry e{};
  e.type = 'W';
  e.kind = kLogEntryText;
  SYSTEMTIME t{};
  t.wHour = 14;
  t.wMinute = 3;
  t.wSecond = 7;
  t.wMilliseconds = 89;
  e.time = t;
  e.ms = ms;
  e.line = 523;
  std::strncpy(e.file, "usbinterfac", sizeof e.file);
  std::strncpy(e.msg, msg, sizeof e.msg - 1);
  e.threadId = thread_id;
  return e;
}

// The returned string ends at the first zero byte LogFormatEntry leaves in out.
std::string Format(const t_logentry& e) {
  char out[kLogLineSize];
  LogFormatEntry(&e, out);
  return out;
}

using LogFormat = LogTest;

TEST_F(LogFormat, TextLines) {
  LogSetThreadName("MainDlg");
  const DWORD me = GetCurrentThreadId();
  struct Case {
    const char* name;
    DWORD flags;
    DWORD thread;
    DWORD ms;
    const char* msg;
    BYTE kind;
    const char* expected;
  };
  // Two columns come from the record. The thread column is the name padded to ten characters, or
  // four hex digits of the id when that thread has no name. The millisecond column is ms modulo
  // 100000 in five digits, so 123456 shows as 23456.
  const Case cases[] = {
      {"plain", 0, me, 23456, "Ping failed\n", 0, "MainDlg    14.03:07:089 (23456) W  usbinterfac   523 Ping failed\n"},
      {"column wraps at 100000", 0, me, 123456, "x", 0, "MainDlg    14.03:07:089 (23456) W  usbinterfac   523 x\n"},
      {"line ends collapse", 0, me, 5, "a\r\n\n\r\n", 0, "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 a\n"},
      {"crlf flag", 0x800, me, 5, "a\n", 0, "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 a\r\n"},
      {"no thread column", 0x40, me, 5, "a", 0, "14.03:07:089 (00005) W  usbinterfac   523 a\n"},
      {"unnamed thread", 0, 0xAB, 5, "a", 0, "00AB       14.03:07:089 (00005) W  usbinterfac   523 a\n"},
      {"percent kept", 0, me, 5, "100% %s %n", 0, "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 100% %s %n\n"},
      {"echoed entry", 0, me, 5, "a", 0x80, "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 a\n"},
      {"unknown kind", 0, me, 5, "a", 5, "Unknown log.type\n"},
      // Whatever a caller passes, an entry is one line: its own final line end is the
      // line's, every other control byte shows as \xNN.
      {"inner line feed", 0, me, 5, "01 Busy\nFORGED\n", 0,
       "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 01 Busy\\x0AFORGED\n"},
      {"inner return, with the crlf flag", 0x800, me, 5, "a\rb\r\n", 0,
       "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 a\\x0Db\r\n"},
      {"line ends before the last text", 0, me, 5, "\n ** started\n ", 0,
       "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 \\x0A ** started\\x0A \n"},
      {"tab, escape and delete", 0, me, 5, "\tx\x1B[2J\x7F\n", 0,
       "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 \\x09x\\x1B[2J\\x7F\n"},
      {"bytes above 0x7F and backslashes kept", 0, me, 5, "caf\xC3\xA9 a\\x0A\n", 0,
       "MainDlg    14.03:07:089 (00005) W  usbinterfac   523 caf\xC3\xA9 a\\x0A\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With 0x840 as the second argument, each case sets or clears both the CRLF bit 0x800 and the
    // no-thread-column bit 0x40, so no case inherits the layout of the one before.
    LogSetFlags(c.flags, 0x840);
    t_logentry e = TextEntry(c.thread, c.ms, c.msg);
    // Overriding kind after TextEntry lets the echoed (0x80) and unknown (5) cases reuse the same
    // text record.
    e.kind = c.kind;
    EXPECT_EQ(Format(e), c.expected);
  }
}

TEST_F(LogFormat, AMessageOfControlBytesOnlyIsShownWhole) {
  t_logentry e = TextEntry(GetCurrentThreadId(), 0, "");
  // Only the first 127 bytes are read, and each becomes the four characters \x01. That gives a
  // 508-character message, four times the 127 kept of plain text, and it must still end with the
  // line feed.
  std::memset(e.msg, '\x01', sizeof e.msg);  // no terminator in the record
  std::string line = Format(e);
  std::string shown;
  for (int i = 0; i < 127; ++i) shown += "\\x01";
  EXPECT_NE(line.find(" " + shown + "\n"), std::string::npos) << line;
  EXPECT_EQ(line.find('\x01'), std::string::npos);
}

// With no terminator in either field, the file column is cut to 11 characters and the message to
// 127, so the formatter reads past neither field.
TEST_F(LogFormat, FullFieldsAreCutNeverOverrun) {
  t_logentry e = TextEntry(GetCurrentThreadId(), 0, "");
  std::memset(e.file, 'f', sizeof e.file);  // no terminator in the record
  std::memset(e.msg, 'm', sizeof e.msg);
  std::string line = Format(e);
  EXPECT_NE(line.find(" fffffffffff "), std::string::npos);
  EXPECT_NE(line.find(std::string(127, 'm') + "\n"), std::string::npos);
  EXPECT_EQ(line.find(std::string(128, 'm')), std::string::npos);
}

// Each line holds sixteen bytes as two hex digits and a space each, then three spaces, then the
// bytes as characters. In the character part 0x20, 0x80 and 0xFF show as 0x1F and 0x7F stays as it
// is; the four bytes left over go on a second, shorter line.
TEST_F(LogFormat, HexDumpLines) {
  BYTE bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<BYTE>('A' + i);
  bytes[1] = 0x20;
  bytes[2] = 0x7F;
  bytes[3] = 0x80;
  bytes[4] = 0xFF;
  t_logentry e{};
  e.kind = kLogEntryHexDump;
  LogEntrySetDump(&e, bytes, 20);
  // The literal is split after \x1F because \x1FF in one literal would be read as a single longer
  // hex escape.
  EXPECT_EQ(Format(e),
            "41 20 7F 80 FF 46 47 48 49 4A 4B 4C 4D 4E 4F 50   A\x1F\x7F\x1F\x1F" "FGHIJKLMNOP\n"
            "51 52 53 54   QRST\n");
}

}  // namespace
