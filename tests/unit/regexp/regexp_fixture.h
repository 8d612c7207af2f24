// Shared by the Regexp tests: the warnings the log received, and a match written as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/log/log.h"
#include "common/regexp/regexp.h"
#include "platform/kernel/thread.h"

// Collects the messages of this thread's log entries while a test runs.
class RegexpTest : public ::testing::Test {
 public:
  void SetUp() override {
    s_lines = &m_lines;
    m_flags = LogGetFlags();
    // No console: the hook then receives each message alone, not a formatted line.
    LogSetFlags(0x20, 0x20);
    LogSetThreadHook(&Collect, GetCurrentThreadId());
  }
  void TearDown() override {
    LogSetFlags(m_flags, 0x20);
    s_lines = nullptr;
  }

  const std::vector<std::string>& Warnings() const { return m_lines; }
  void ClearWarnings() { m_lines.clear(); }

  // "<offset>:<whole match>|<group 1>|..." up to the last group that took part, "~" for a
  // group that took none; "none" when there is no match.
  static std::string Describe(const char* pattern, const char* subject) {
    Regexp re(pattern);
    if (!re.Match(subject)) return "none";
    return DescribeMatch(re, subject);
  }

  static std::string DescribeMatch(Regexp& re, const char* subject) {
    std::string out = std::to_string(re.MatchStart() - subject) + ":" + Part(re, 0);
    int last = 0;
    for (int i = 1; i < Regexp::kSubCount; ++i) {
      if (re.SubStart(i) != nullptr) last = i;
    }
    for (int i = 1; i <= last; ++i) out += "|" + (re.SubStart(i) != nullptr ? Part(re, i) : std::string("~"));
    return out;
  }

  static std::string Part(Regexp& re, int i) {
    const char source[] = {'\\', static_cast<char>('0' + i), '\0'};
    char text[512];
    re.Substitute(source, text, -1);
    return text;
  }

 private:
  static void Collect(char* text, t_logentry*) {
    if (s_lines != nullptr) s_lines->push_back(text);
  }

  static inline std::vector<std::string>* s_lines = nullptr;
  std::vector<std::string> m_lines;
  DWORD m_flags = 0;
};
