// Records the platform layer's diagnostics (type and text), from every thread, while it
// lives; the sink that was installed before is put back afterwards.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/diagnostics.h"

namespace test_support {

class DiagnosticCapture {
 public:
  DiagnosticCapture() : m_previous(platform::GetDiagnosticSink()) {
    std::lock_guard<std::mutex> hold(Lock());
    Entries().clear();
    platform::SetDiagnosticSink(&Record);
  }
  ~DiagnosticCapture() { platform::SetDiagnosticSink(m_previous); }
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

  bool Has(char type, const std::string& text) const { return Count(type, text) > 0; }
  // How many times that entry was made.
  int Count(char type, const std::string& text) const {
    std::lock_guard<std::mutex> hold(Lock());
    int count = 0;
    for (const std::string& e : Entries()) count += e == std::string(1, type) + " " + text;
    return count;
  }
  void Reset() {
    std::lock_guard<std::mutex> hold(Lock());
    Entries().clear();
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Entries() {
    static std::vector<std::string> entries;
    return entries;
  }
  static void Record(char type, int, const char*, const char* text) {
    std::lock_guard<std::mutex> hold(Lock());
    Entries().push_back(std::string(1, type) + " " + text);
  }

  platform::DiagnosticSink m_previous;
};

}  // namespace test_support
