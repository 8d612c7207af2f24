#include "app/terminal/command_failure.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/log/log.h"
#include "platform/afx/cstring.h"

namespace {

std::string Printable(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '\\' || byte == '"') {
      out += '\\';
      out += *p;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += *p;
    }
  }
  return out;
}

// The file's name without its folders, as the log's own statements give it.
const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

std::string CommandFailureText(const char* command, int code, const char* replyText, ReplyForm form) {
  std::string text = "Command " + Printable(command) + " failed: ";
  char number[16];
  std::snprintf(number, sizeof number, "%02d", code);
  switch (form) {
    case ReplyFormCoded: return text + "the machine answered \"" + number + " " + Printable(replyText) + "\"";
    case ReplyFormUncoded:
      return text + "the machine answered \"" + Printable(replyText) + "\", which has no reply code";
    case ReplyFormBareStatus: return text + "the machine answered with a bare status and no reply";
    case ReplyFormNone: break;
  }
  CString words;
  GetReplyCodeText(code, words);
  return text + "no reply (" + number + " " + static_cast<LPCTSTR>(words) + ")";
}

}  // namespace

void LogCommandFailure(const char* command, int code, const char* replyText, ReplyForm form,
                       std::source_location where) {
  const std::string text = CommandFailureText(command, code, replyText, form);
  LogLock('W', static_cast<int>(where.line()), BaseName(where.file_name()));
  LogPrintf("%s\n", text.c_str());
}

BOOL SendRequiredCommand(const char* command, std::source_location where) {
  char reply[kReplySize];
  ReplyForm form = ReplyFormNone;
  const int result = SendTerminalCommand(command, reply, sizeof reply, &form);
  if (result == ReplyDone) return TRUE;
  LogCommandFailure(command, result, reply, form, where);
  return FALSE;
}
