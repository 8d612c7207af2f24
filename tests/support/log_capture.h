// Records the calling thread's log entries (type and message) while it lives, with the
// console echo off. Critical entries end in a callback that only counts them, so that a
// test sees them instead of the program stopping. The log flags it changes are restored
// afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/log/log.h"
#include "common/log/logentry.h"
#include "platform/kernel/thread.h"

namespace test_support {

class LogCapture {
 public:
  // Flag for the constructor: trace statements arrive as 'I' entries, so tests see them.
  static constexpr DWORD kTraceAsInfo = 0x100;

  struct Entry {
    char type;
    std::string msg;
  };

  explicit LogCapture(DWORD flags = 0) : m_flags(LogGetFlags()), m_mask(kNoConsole | (flags & kTraceAsInfo)) {
    Entries().clear();
    CriticalCount() = 0;
    LogSetFlags(kNoConsole | flags, m_mask);
    LogSetCriticalCallback([](char*) { ++CriticalCount(); });
    LogSetThreadHook(&Hook, GetCurrentThreadId());
  }
  ~LogCapture() {
    LogSetThreadHook(nullptr, GetCurrentThreadId());
    LogSetCriticalCallback(nullptr);
    LogSetFlags(m_flags, m_mask);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool Has(char type, std::string_view msg) const {
    for (const Entry& e : Entries())
      if (e.type == type && e.msg == msg) return true;
    return false;
  }
  bool HasType(char type) const {
    for (const Entry& e : Entries())
      if (e.type == type) return true;
    return false;
  }
  bool Empty() const { return Entries().empty(); }
  int Criticals() const { return CriticalCount(); }
  void Reset() { Entries().clear(); }
  std::vector<std::string> Messages(char type) const {
    std::vector<std::string> out;
    for (const Entry& e : Entries())
      if (e.type == type) out.push_back(e.msg);
    return out;
  }
  std::string Dump() const {
    std::string text;
    for (const Entry& e : Entries()) text += std::string(1, e.type) + " " + e.msg;
    return text;
  }

 private:
  static constexpr DWORD kNoConsole = 0x20;

  static std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
  }
  static int& CriticalCount() {
    static int count = 0;
    return count;
  }
  static void Hook(char*, t_logentry* entry) { Entries().push_back({entry->type, entry->msg}); }

  DWORD m_flags;
  DWORD m_mask;
};

}  // namespace test_support
