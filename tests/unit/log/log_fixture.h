// A log pointed at a fresh file in a scratch directory, with the console captured, the
// echo to standard output off and the project clock frozen (so a flush never runs out of
// time and the 5-second reopen moves only when a test says so).
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "platform/clock/clock.h"
#include "platform/kernel/console.h"
#include "support/scratch_dir.h"
#include "tests/support/log/log_test_support.h"

class LogTest : public ::testing::Test {
 public:
  void SetUp() override {
    LogResetForTest();
    platform::clock::SetRate(0.0);
    platform::kernel::SetConsoleSink([this](const std::string& bytes) { console += bytes; });
    LogSetFlags(0, 0x2);
    path = dir / "Tavelon.txt";
    LogSetFileName(WindowsPath(path).c_str());
  }
  void TearDown() override {
    LogResetForTest();
    platform::kernel::SetConsoleSink(nullptr);
    platform::clock::ResetTestMode();
  }

  static std::string WindowsPath(std::string p) {
    for (char& c : p) c = c == '/' ? '\\' : c;
    return p;
  }
  std::string FileText() const { return test_support::ScratchDir::Read(path); }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // A text line of the log split into its columns.
  struct Line {
    std::string thread, type, file;
    int line = 0;
    std::string msg;
  };
  static bool Parse(const std::string& text, Line* out) {
    static const std::regex pattern(R"(^(.{10}) \d\d\.\d\d:\d\d:\d{3} \(\d{5}\) (.) ([ \S]{12}) ([ \d]{5}) (.*)$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return false;
    *out = {m[1], m[2], m[3], std::stoi(m[4]), m[5]};
    out->thread.erase(out->thread.find_last_not_of(' ') + 1);
    out->file.erase(0, out->file.find_first_not_of(' '));
    return true;
  }
  // The message column of every text line of the log file.
  std::vector<std::string> FileMessages() const {
    std::vector<std::string> messages;
    Line parsed;
    for (const std::string& line : Lines(FileText())) {
      if (Parse(line, &parsed)) messages.push_back(parsed.msg);
    }
    return messages;
  }

  test_support::ScratchDir dir;
  std::string path;
  std::string console;
};
