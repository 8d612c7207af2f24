#include "app/terminal/command_failure.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/log/log.h"
#include "common/log/logentry.h"
#include "common/usb/command_text.h"
#include "platform/afx/cstring.h"

namespace {

// An entry's message holds 127 characters, its line end among them.
constexpr std::size_t kEntryRoom = sizeof(t_logentry::msg) - 2;

// One byte as it stands between quotes: printable bytes as they are, a quote or a backslash
// behind a backslash, anything else as \xNN (the mark of a cut is the only byte above 0x7E
// in an entry).
std::string Printable(unsigned char byte) {
  if (byte == '\\' || byte == '"') return {'\\', static_cast<char>(byte)};
  if (byte < 0x20 || byte >= 0x7F) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    return hex;
  }
  return std::string(1, static_cast<char>(byte));
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) out += Printable(static_cast<unsigned char>(c));
  return out;
}

// "prefix" "quoted" "suffix" in the entry's room: the quoted bytes whole where they fit,
// else cut, never inside one byte's form, with a mark inside the quotes.
std::string WithQuoted(const std::string& prefix, std::string_view quoted, const std::string& suffix) {
  const std::size_t frame = prefix.size() + 2 + suffix.size();
  const std::size_t room = kEntryRoom > frame ? kEntryRoom - frame : 0;
  std::string shown = Printable(quoted);
  if (shown.size() > room) {
    shown.clear();
    for (char c : quoted) {
      const std::string next = Printable(static_cast<unsigned char>(c));
      if (shown.size() + next.size() + sizeof kCutMark - 1 > room) break;
      shown += next;
    }
    shown += kCutMark;
  }
  return prefix + "\"" + shown + "\"" + suffix;
}

std::string CommandFailureText(const char* command, int code, const MachineAnswer& answer) {
  const std::string text = "Command " + ShortenedCommand(Printable(command ? command : "").c_str()) + " failed: ";
  char number[16];
  std::snprintf(number, sizeof number, "%02d", code);
  switch (answer.form) {
    case ReplyFormCoded:
      return WithQuoted(text + "the machine answered ", answer.bytes,
                        answer.filled ? ", which fills the reply buffer" : "");
    case ReplyFormUncoded:
      return WithQuoted(text + "the machine answered ", answer.bytes,
                        answer.filled ? ", which has no reply code and fills the reply buffer"
                                      : ", which has no reply code");
    case ReplyFormBareStatus: return text + "the machine answered with a bare status and no reply";
    case ReplyFormRefused:
      return WithQuoted(text + "the machine answered with status " + std::to_string(answer.status) + " ", answer.text,
                        "");
    case ReplyFormFaulty: return text + "faulty reply (" + answer.text + ")";
    case ReplyFormNone: break;
  }
  CString words;
  GetReplyCodeText(code, words);
  return text + "no reply (" + number + " " + static_cast<LPCTSTR>(words) + ")";
}

// The file's name without its folders, as the log's own statements give it.
const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

void LogCommandFailure(const char* command, int code, const MachineAnswer& answer, std::source_location where) {
  const std::string text = CommandFailureText(command, code, answer);
  LogLock('W', static_cast<int>(where.line()), BaseName(where.file_name()));
  LogPrintf("%s\n", text.c_str());
}

BOOL SendRequiredCommand(const char* command, std::source_location where) {
  char reply[kReplySize];
  MachineAnswer answer;
  const int result = SendTerminalCommand(command, reply, sizeof reply, &answer);
  if (result == ReplyDone) return TRUE;
  LogCommandFailure(command, result, answer, where);
  return FALSE;
}
