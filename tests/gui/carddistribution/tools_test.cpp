// The deal and print tool buttons: nothing without a tool, a box for a missing or
// unstartable one, and a tool started detached from its exact path: no shell, no
// arguments, no descriptor of the program, no console, a session of its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/resources/resource.h"
#include "card_distribution_fixture.h"
#include "tests/support/outside_wait.h"
#include "platform/clock/clock.h"

namespace card_distribution_test {
namespace {

namespace headless = platform::display::headless;

constexpr int kProgramDescriptor = 77;

// A shell script that reports what it got into the marker file, written whole at the end.
void WriteReportingTool(const std::string& path, const std::string& marker) {
  test_support::ScratchDir::Write(path,
                                  "#!/bin/sh\n"
                                  "out=$(readlink /proc/$$/fd/1)\n"
                                  "if [ -e /proc/$$/fd/" + std::to_string(kProgramDescriptor) +
                                      " ]; then fd=open; else fd=closed; fi\n"
                                      "read -r stat < /proc/$$/stat\n"
                                      "set -- ${stat##*) }\n"
                                      "printf 'stdout=%s fd=%s session-leader=%s' \"$out\" \"$fd\" "
                                      "\"$([ \"$4\" = \"$$\" ] && echo yes || echo no)\" > '" +
                                      marker + ".tmp'\n"
                                      "mv '" + marker + ".tmp' '" + marker + "'\n");
  ::chmod(path.c_str(), 0755);
}

// The marker's text once the tool has written it; empty when it never comes.
std::string WaitForMarker(const std::string& marker) {
  test_support::WaitForOutside([&] { return std::filesystem::exists(marker); });
  return test_support::ScratchDir::Read(marker);
}

class ToolsTest : public CardDistributionTest {
 protected:
  void SetTool(const char* entry, const std::string& path) {
    m_profile.WriteProfileString("Parameters", entry, path.c_str());
  }
};

TEST_F(ToolsTest, AToolIsStartedFromItsExactPathDetachedAndWithNothingOfTheProgram) {
  // A name that a shell would split into two commands.
  const std::string tool = m_scratch / "deal tool; touch started-by-a-shell";
  const std::string marker = m_scratch / "marker";
  WriteReportingTool(tool, marker);
  SetTool("DealTool", tool);
  Show(*m_page);
  int descriptor = ::open("/dev/null", O_RDONLY);  // without close-on-exec, as a careless library might
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::dup2(descriptor, kProgramDescriptor), kProgramDescriptor);
  Click(*m_page, IDC_CARDS_DEAL_TOOL);
  ::close(kProgramDescriptor);
  ::close(descriptor);

  EXPECT_EQ(WaitForMarker(marker), "stdout=/dev/null fd=closed session-leader=yes");
  EXPECT_EQ(Boxes(), "");
  EXPECT_FALSE(std::filesystem::exists(m_scratch / "started-by-a-shell"));
  EXPECT_FALSE(std::filesystem::exists("started-by-a-shell"));
}

TEST_F(ToolsTest, ThePrintToolButtonStartsThePrintTool) {
  const std::string marker = m_scratch / "printed";
  WriteReportingTool(m_scratch / "print", marker);
  SetTool("PrintTool", m_scratch / "print");
  SetTool("DealTool", m_scratch / "no-such-deal-tool");
  Show(*m_page);
  Click(*m_page, IDC_CARDS_PRINT_TOOL);
  EXPECT_NE(WaitForMarker(marker), "");
  EXPECT_EQ(Boxes(), "");
}

TEST_F(ToolsTest, NoToolMissingToolOrOneThatCannotRun) {
  test_support::ScratchDir::Write(m_scratch / "not-executable", "#!/bin/sh\nexit 0\n");
  ::chmod((m_scratch / "not-executable").c_str(), 0644);
  test_support::ScratchDir::Write(m_scratch / "no-interpreter", "touch ran-through-a-shell\n");
  ::chmod((m_scratch / "no-interpreter").c_str(), 0755);
  std::filesystem::create_directory(m_scratch / "a-folder");
  struct Case {
    const char* name;
    std::string path;
    const char* box;
    std::string warning;  // how the log entry starts
  };
  const Case cases[] = {
      {"none chosen", "", "", ""},
      {"missing", m_scratch / "gone", "Tool not found", "Tool " + (m_scratch / "gone") + " not found\n"},
      {"a folder", m_scratch / "a-folder", "Tool not found", "Tool " + (m_scratch / "a-folder") + " not found\n"},
      {"not executable", m_scratch / "not-executable", "Error launching Tool ",
       "Error launching tool " + (m_scratch / "not-executable") + " (error "},
      {"no interpreter line", m_scratch / "no-interpreter", "Error launching Tool ",
       "Error launching tool " + (m_scratch / "no-interpreter") + " (error "},
  };
  Show(*m_page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::ClearMessageBoxes();
    m_log.Reset();
    SetTool("DealTool", c.path);
    Click(*m_page, IDC_CARDS_DEAL_TOOL);
    EXPECT_EQ(Boxes(), c.box);
    if (*c.box) {
      EXPECT_EQ(headless::ShownMessageBoxes()[0].caption, "Error");
    }
    const std::vector<std::string> warnings = m_log.Messages('W');
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << m_log.Dump();
    } else {
      ASSERT_EQ(warnings.size(), 1u) << m_log.Dump();
      EXPECT_TRUE(warnings[0].starts_with(c.warning)) << warnings[0];
    }
  }
  EXPECT_FALSE(std::filesystem::exists(m_scratch / "ran-through-a-shell"));
}

}  // namespace
}  // namespace card_distribution_test
