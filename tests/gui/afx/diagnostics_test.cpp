// The class library reports its own failures (assertions, missing templates and
// controls) through the platform's diagnostics sink, which the program's log takes over.
#include <string>
#include <vector>

#include "afx_fixture.h"
#include "platform/kernel/diagnostics.h"

namespace afx_test {
namespace {

// Each entry as "type file(line) text".
std::vector<std::string> g_entries;

class DiagnosticsTest : public AfxTest {
 protected:
  void SetUp() override {
    AfxTest::SetUp();
    g_entries.clear();
    platform::SetDiagnosticSink([](char type, int line, const char* file, const char* text) {
      g_entries.push_back(std::string(1, type) + " " + file + "(" + std::to_string(line) + ") " + text);
    });
  }
  void TearDown() override {
    platform::SetDiagnosticSink(nullptr);
    AfxTest::TearDown();
  }
};

TEST_F(DiagnosticsTest, FailuresOfTheClassLibraryReachTheSinkWithTheirSource) {
  int assert_line = __LINE__ + 1;
  ASSERT(1 + 1 == 3);
  CDialog missing(999);
  EXPECT_FALSE(missing.Create(999));
  ASSERT_EQ(g_entries.size(), 2u);
  EXPECT_EQ(g_entries[0], "W " __FILE__ "(" + std::to_string(assert_line) + ") Assertion failed: 1 + 1 == 3\n");
  EXPECT_EQ(g_entries[1].substr(0, 2), "W ");
  EXPECT_NE(g_entries[1].find(") No dialog template 999\n"), std::string::npos);
}

}  // namespace
}  // namespace afx_test
