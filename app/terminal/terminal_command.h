// The terminal command layer: every page talks to the machine through SendTerminalCommand,
// which sends a text command over the current connection and splits the machine's reply
// ("NN text": two decimal digits, blanks or tabs, then the text) into its reply code and
// its text. GetReplyCodeText gives the words the pages show for a code.
#pragma once

#include <string>

#include "platform/types/wintypes.h"

class CString;
class UsbInterface;

// The machine's two-digit codes the program relies on, and the two the layer makes up.
enum ReplyCode : int {
  ReplyDone = 0,
  ReplyBusy = 1,
  ReplyFeedError = 3,
  ReplyUnexpectedJoker = 12,
  ReplyMissingJoker = 13,
  ReplyDuplicateCard = 14,
  ReplyInvalidBarcode = 16,
  ReplyIllegalCommunication = 20,
  ReplyJam = 25,
  ReplyNoCardbox = 28,
  ReplyYes = 40,
  ReplyNo = 41,
  ReplyUsbError = 90,  // the exchange failed, the reply did not fit, or it had no code
  ReplyNoDevice = 91,  // no machine is connected
};

// The reply buffer the pages give SendTerminalCommand: room for every reply they expect.
constexpr unsigned kReplySize = 280;

// The current connection; null while no machine is connected. The main dialog alone sets
// and clears it.
extern UsbInterface* g_pTerminal;

// How the machine answered a command. An empty text with 90 comes from a bare status and
// from a data reply that is empty or starts with a NUL byte alike; only this tells them apart.
enum ReplyForm : int {
  ReplyFormNone,        // no answer: no machine, or nothing came
  ReplyFormBareStatus,  // a lone status packet of 0, without data: 90 with an empty text
  ReplyFormCoded,       // data with a code: the result is the machine's code, 90 when it filled the buffer
  ReplyFormUncoded,     // data without a code: 90 with the raw data
  ReplyFormRefused,     // a lone status packet of another code: 90 with "Test return"
  ReplyFormFaulty,      // what came could not be taken as a reply: 90 with "Test return"
};

// What a warning entry names of the machine's answer, as far as the link and this layer
// know it: the reply as it came, the refusing status packet, or what the link found wrong.
struct MachineAnswer {
  ReplyForm form = ReplyFormNone;
  std::string bytes;     // Coded, Uncoded: the reply's bytes as they came, NULs and all
  bool filled = false;   // Coded, Uncoded: the reply filled the whole buffer, leaving no room to end its text
  int status = 0;        // Refused: the status packet's code
  std::string text;      // Refused: the status packet's text; Faulty: what was wrong
};

// Sends command (1000 ms for the first reply packet) and returns the reply's code, leaving
// its text in reply (size bytes, always NUL-terminated). 91 with "Test return" without a
// machine; 90 with "Test return" when the exchange failed; 90 with the raw reply when it
// has no code or filled the buffer; 90 with an empty text when the machine answered with a
// bare success status; 90 with the buffer untouched when size is 0. *answer, when given,
// says which it was.
int SendTerminalCommand(const char* command, char* reply, unsigned size, MachineAnswer* answer = nullptr);

// Replaces text by the words of a code; codes without words (0 among them) leave it as it is.
void GetReplyCodeText(int code, CString& text);

// The reply's code and text: terminates the count bytes at the start of reply (count is
// less than size), moves the text to the front and returns the code; 90 ("Unparsable
// reply") when it does not start with a code. *form, when given, says whether it had one.
int ParseTerminalReply(char* reply, unsigned size, DWORD count, ReplyForm* form = nullptr);
