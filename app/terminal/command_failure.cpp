#include "app/terminal/command_failure.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

// prefix, the pieces and suffix in the entry's room: the pieces whole where they fit, else
// as many as fit beside a mark of the cut, never a piece split.
std::string Fitted(const std::string& prefix, const std::vector<std::string>& pieces, const std::string& suffix) {
  const std::size_t frame = prefix.size() + suffix.size();
  const std::size_t room = kEntryRoom > frame ? kEntryRoom - frame : 0;
  std::string shown;
  for (const std::string& piece : pieces) shown += piece;
  if (shown.size() > room) {
    shown.clear();
    for (const std::string& piece : pieces) {
      if (shown.size() + piece.size() + sizeof kCutMark - 1 > room) break;
      shown += piece;
    }
    shown += kCutMark;
  }
  return prefix + shown + suffix;
}

// The machine's bytes between quotes, each byte a piece in its printable form.
std::string WithQuoted(const std::string& prefix, std::string_view quoted, const std::string& suffix) {
  std::vector<std::string> pieces;
  for (char c : quoted) pieces.push_back(Printable(static_cast<unsigned char>(c)));
  return Fitted(prefix + "\"", pieces, "\"" + suffix);
}

// The link's own words, each character a piece.
std::string WithWords(const std::string& prefix, std::string_view words, const std::string& suffix) {
  std::vector<std::string> pieces;
  for (char c : words) pieces.emplace_back(1, c);
  return Fitted(prefix, pieces, suffix);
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
    case ReplyFormFaulty: return WithWords(text + "faulty reply (", answer.text, ")");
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
