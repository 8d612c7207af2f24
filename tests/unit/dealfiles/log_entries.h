// The log entries written on the test thread, as "<type> <message>", for the tests of the
// deal files and of the dealing logic.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/log/log.h"
#include "common/log/logentry.h"
#include "platform/kernel/thread.h"
#include "tests/support/log/log_test_support.h"

class LogEntriesTest : public ::testing::Test {
 public:
  void SetUp() override {
    LogResetForTest();
    LogSetFlags(0, 0x2);  // no echo to standard output
    s_entries.clear();
    LogSetThreadHook(
        [](char*, t_logentry* entry) {
          s_entries.push_back(std::string(1, entry->type) + " " + std::string(entry->msg, strnlen(entry->msg, sizeof entry->msg)));
        },
        GetCurrentThreadId());
  }
  void TearDown() override { LogResetForTest(); }

  static int Count(const std::string& entry) { return static_cast<int>(std::count(s_entries.begin(), s_entries.end(), entry)); }
  static bool Logged(const std::string& entry) { return Count(entry) > 0; }
  static std::string Entries() {
    std::string all;
    for (const std::string& e : s_entries) all += e;
    return all;
  }

  static inline std::vector<std::string> s_entries;
};
