// The log entries the test thread writes, as "<type> <message>", for tests that check what
// the link reports. Trace entries ('T'), which normally stay in the trace ring, are
// captured too, as information entries ('I').
#pragma once

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "common/log/logentry.h"
#include "platform/kernel/thread.h"

class LogCapture {
 public:
  LogCapture() {
    LogSetFlags(kTraceAsInfo, kEcho | kTraceAsInfo);  // no echo to standard output; traces reach the hook
    LogSetThreadHook(Keep, GetCurrentThreadId());
    Clear();
  }
  ~LogCapture() {
    LogSetThreadHook(nullptr, GetCurrentThreadId());
    LogSetFlags(0, kTraceAsInfo);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Entries of the type whose message contains text.
  int Count(char type, const std::string& text) const {
    std::lock_guard hold(Lock());
    int count = 0;
    for (const std::string& e : Store())
      if (e[0] == type && e.find(text, 2) != std::string::npos) ++count;
    return count;
  }
  bool Has(char type, const std::string& text) const { return Count(type, text) > 0; }
  void Clear() {
    std::lock_guard hold(Lock());
    Store().clear();
  }
  std::vector<std::string> Entries() const {
    std::lock_guard hold(Lock());
    return Store();
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Store() {
    static std::vector<std::string> entries;
    return entries;
  }
  static void Keep(char*, t_logentry* entry) {
    std::lock_guard hold(Lock());
    Store().push_back(std::string(1, entry->type) + " " + std::string(entry->msg, strnlen(entry->msg, sizeof entry->msg)));
  }
  static constexpr DWORD kEcho = 0x2;
  static constexpr DWORD kTraceAsInfo = 0x100;
};
