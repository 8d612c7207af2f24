// The machine's answer to one text command, before it is cut into packets.
#pragma once

#include <cstdint>
#include <string>

namespace termsim {

struct Reply {
  enum class Form {
    Text,    // a header, the text in data packets and a closing status: "NN text" replies
    Status,  // one status packet alone, its status byte saying accepted (0) or refused
    Silent,  // no answer at all
  };

  Form form = Form::Status;
  std::string text;          // Text: the reply's bytes, "00 OK" for instance
  std::uint8_t status = 0;   // Status: the status byte
  std::string status_text;   // Status: the text beside it (at most 18 characters travel)

  static Reply Coded(std::string text) { return {Form::Text, std::move(text), 0, {}}; }
  static Reply Bare(std::uint8_t status = 0, std::string status_text = {}) {
    return {Form::Status, {}, status, std::move(status_text)};
  }
  static Reply Silent() { return {Form::Silent, {}, 0, {}}; }
};

// The reply for a command the machine does not know.
inline Reply IllegalCommand() { return Reply::Coded("20 illigal communication with machine"); }

}  // namespace termsim
