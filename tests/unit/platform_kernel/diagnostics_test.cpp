// The platform layer's diagnostics: entries reach the installed sink with their type,
// file and line; without a sink they go to the debugger output; overlong texts are cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/debug_output.h"
#include "platform/kernel/diagnostics.h"

namespace {

struct Entry {
  char type;
  int line;
  std::string file;
  std::string text;
};
// Filled by Record and cleared in SetUp, so each test sees only its own entries.
std::vector<Entry> g_entries;

// Copies file and text into strings, so it needs non-null pointers; Diagnose passes "?" for a null
// file, as the first test checks.
void Record(char type, int line, const char* file, const char* text) { g_entries.push_back({type, line, file, text}); }

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_entries.clear(); }
  // Both sinks are process-wide, so they are reset for the next test; the debug-output sink in the
  // second test captures a local by reference.
  void TearDown() override {
    platform::SetDiagnosticSink(nullptr);
    platform::kernel::SetDebugOutputSink({});
  }
};

TEST_F(DiagnosticsTest, EntriesReachTheInstalledSinkFormatted) {
  EXPECT_EQ(platform::GetDiagnosticSink(), nullptr);
  platform::SetDiagnosticSink(Record);
  EXPECT_EQ(platform::GetDiagnosticSink(), &Record);
  platform::Diagnose('W', 42, "dialog.cpp", "No dialog template %u\n", 999u);
  // A 2000-character text is cut, and the sink receives 1023 characters of it.
  platform::Diagnose('C', 7, nullptr, "%s", std::string(2000, 'x').c_str());
  ASSERT_EQ(g_entries.size(), 2u);
  EXPECT_EQ(g_entries[0].type, 'W');
  EXPECT_EQ(g_entries[0].line, 42);
  EXPECT_EQ(g_entries[0].file, "dialog.cpp");
  EXPECT_EQ(g_entries[0].text, "No dialog template 999\n");
  EXPECT_EQ(g_entries[1].file, "?");
  EXPECT_EQ(g_entries[1].text.size(), 1023u);
}

TEST_F(DiagnosticsTest, WithoutASinkEntriesGoToTheDebuggerOutput) {
  std::vector<std::string> output;
  platform::kernel::SetDebugOutputSink([&](const std::string& text) { output.push_back(text); });
  platform::SetDiagnosticSink(Record);
  // Installing a sink and then clearing it shows that a null sink restores the default. Entries
  // then go to debugger output formatted as "file(line) : type text".
  platform::SetDiagnosticSink(nullptr);
  platform::Diagnose('W', 12, "ddx.cpp", "No control %d to bind\n", 1002);
  EXPECT_TRUE(g_entries.empty());
  ASSERT_EQ(output.size(), 1u);
  EXPECT_EQ(output[0], "ddx.cpp(12) : W No control 1002 to bind\n");
}

}  // namespace
