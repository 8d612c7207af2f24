#include "app/terminal/terminal_command.h"

#include <cstring>

#include "common/log/log.h"
#include "common/usb/command_text.h"
#include "common/regexp/regexp.h"
#include "platform/afx/cstring.h"
#include "usbinterface.h"

UsbInterface* g_pTerminal = nullptr;

namespace {

constexpr DWORD kFirstReplyMs = 1000;
constexpr char kPreset[] = "Test return";
constexpr char kReplyPattern[] = "^([0-9][0-9])[ \t]+(.*)";

struct CodeText {
  int code;
  const char* text;
};

// The machine's words, as it has always shown them.
constexpr CodeText kCodeTexts[] = {
    {ReplyBusy, "busy"},
    {ReplyFeedError, "error feeding card"},
    {ReplyUnexpectedJoker, "unexpected joker"},
    {ReplyMissingJoker, "missing joker)"},
    {ReplyDuplicateCard, "two or more identical card detected"},
    {ReplyInvalidBarcode, "invalid barcode"},
    {ReplyIllegalCommunication, "illigal communication with machine"},
    {ReplyJam, "jam"},
    {ReplyNoCardbox, "cardbox not inserted"},
    {ReplyYes, "YES"},
    {ReplyNo, "NO"},
    {ReplyUsbError, "internal USB error"},
    {ReplyNoDevice, "No device or device disconneted"},
};

// Compiled once: the pages poll the machine fifty times a second.
Regexp& ReplyPattern() {
  thread_local Regexp pattern(kReplyPattern);
  return pattern;
}

// A failed exchange as the link tells it.
void DescribeFailure(const CommandEnd& end, MachineAnswer& answer) {
  switch (end.kind) {
    case CommandEnd::kRefused:
      answer.form = ReplyFormRefused;
      answer.status = end.status;
      answer.text = end.text;
      break;
    case CommandEnd::kFaulty:
      answer.form = ReplyFormFaulty;
      answer.text = end.text;
      break;
    default: answer.form = ReplyFormNone; break;
  }
}

}  // namespace

int ParseTerminalReply(char* reply, unsigned size, DWORD count, ReplyForm* form) {
  reply[count] = '\0';
  LOG_T("Reply %s\n", reply);
  Regexp& pattern = ReplyPattern();
  const bool coded = pattern.Match(reply);
  if (form) *form = coded ? ReplyFormCoded : ReplyFormUncoded;
  if (!coded) {
    LOG_W("Unparsable reply\n");
    return ReplyUsbError;
  }
  char digits[4];
  pattern.Substitute("\\1", digits, -1);
  // The text is never longer than the reply it comes from.
  pattern.Substitute("\\2", reply, -1, size);
  return (digits[0] - '0') * 10 + (digits[1] - '0');
}

int SendTerminalCommand(const char* command, char* reply, unsigned size, MachineAnswer* described) {
  MachineAnswer ignored;
  MachineAnswer& answer = described ? *described : ignored;
  answer = {};
  LOG_T("Sending %s\n", command);
  if (!reply || size == 0) {
    LOG_W("Buffer too small\n");
    return ReplyUsbError;
  }
  std::strncpy(reply, kPreset, size - 1);
  reply[size - 1] = '\0';
  if (!g_pTerminal) {
    LOG_W("No terminal\n");
    return ReplyNoDevice;
  }
  DWORD count = 0;
  CommandEnd end;
  if (!g_pTerminal->SendCommand(command, kFirstReplyMs, reply, size, &count, &end)) {
    LOG_W("Error sending command %s\n", ShortenedCommand(command).c_str());
    DescribeFailure(end, answer);
    return ReplyUsbError;
  }
  LOG_T("Read %u bytes into buffer\n", count);
  if (end.kind == CommandEnd::kBareStatus) {
    // A status packet alone: the machine took the command and had nothing to say. Whether
    // that is an answer is the caller's to judge, so it is no unparsable reply here.
    LOG_T("Bare status\n");
    reply[0] = '\0';
    answer.form = ReplyFormBareStatus;
    return ReplyUsbError;
  }
  // The reply as it came, before its text moves to the front: a NUL in it ends no more
  // than the text the pages read.
  if (described) answer.bytes.assign(reply, count);
  if (count >= size) {
    LOG_W("Buffer too small\n");
    // The reply filled the whole buffer; callers read it as a text, so it must end inside.
    reply[size - 1] = '\0';
    answer.filled = true;
    answer.form = ReplyPattern().Match(reply) ? ReplyFormCoded : ReplyFormUncoded;
    return ReplyUsbError;
  }
  return ParseTerminalReply(reply, size, count, &answer.form);
}

void GetReplyCodeText(int code, CString& text) {
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code != code) continue;
    text = entry.text;
    return;
  }
}
