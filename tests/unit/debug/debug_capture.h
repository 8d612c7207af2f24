// Collects the debugger output of a test, piece by piece (stack lines arrive as a location
// and a text).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/debug_output.h"

namespace debug_test {

class DebugCapture {
 public:
  DebugCapture() {
    platform::kernel::SetDebugOutputSink([this](const std::string& text) {
      std::lock_guard<std::mutex> hold(m_lock);
      m_pieces.push_back(text);
    });
  }
  ~DebugCapture() { platform::kernel::SetDebugOutputSink(nullptr); }
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  std::vector<std::string> Pieces() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pieces;
  }
  std::string All() {
    std::string all;
    for (const std::string& piece : Pieces()) all += piece;
    return all;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pieces.clear();
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_pieces;
};

// Stack lines of a capture: the text pieces (those ending a line, after a location).
inline std::vector<std::string> StackTexts(const std::vector<std::string>& pieces, std::size_t from) {
  std::vector<std::string> texts;
  for (std::size_t i = from; i < pieces.size(); ++i)
    if (pieces[i].size() >= 2 && pieces[i].compare(pieces[i].size() - 2, 2, "\r\n") == 0) texts.push_back(pieces[i]);
  return texts;
}

}  // namespace debug_test
