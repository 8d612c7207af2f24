// Problems with the settings file reach the program's log as warning entries that name
// the file and the reason, and the program runs on: an unsafe file is neither used nor
// overwritten and every change it costs is told; a damaged one is kept aside at the first
// change.
#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "support/scratch_dir.h"

namespace program_test {
namespace {

using test_support::ScratchDir;

// The settings layer's problems in the log's warning entries, each joined again from the
// entries it was split into (the later ones indented by two spaces, split at a space).
std::vector<std::string> SettingsWarnings(const std::string& log) {
  static const std::regex warning(R"(\(\d{5}\) W .{12} [ \d]{5} (.*)$)");
  std::vector<std::string> found;
  bool continues = false;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    std::string message = std::regex_search(line, m, warning) ? m[1].str() : "";
    if (message.rfind("registry: ", 0) == 0) {
      found.push_back(message);
      continues = true;
    } else if (continues && message.rfind("  ", 0) == 0) {
      found.back() += " " + message.substr(2);
    } else {
      continues = false;
    }
  }
  return found;
}

std::size_t CountMentioning(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
  }));
}

TEST(ProgramSettingsProblems, AreLoggedAsWarningsNamingTheFileAndTheReason) {
  const std::string kWhole =
      "tavelon-registry 2\n"
      "key \"Software\\\\Tavelon\\\\Tavelon\\\\Split\"\n"
      "value \"SplitCount\" dword 00000001\n"
      "end\n";
  struct Case {
    const char* what;
    std::string text;
    mode_t mode;
    const char* read_reason;    // told once when the pages read their settings
    std::string change_reason;  // told when the parameters page saves on leaving
    std::size_t changes_told;   // at least
  };
  const Case cases[] = {
      {"group-writable file", kWhole, 0666, "writable by group or others (mode 0666); make it private (chmod 600): settings refused",
       "was not saved: ", 10},
      {"file cut short", kWhole.substr(0, kWhole.size() - 4), 0600, "the file was cut short): settings read as empty",
       "the file was cut short): kept aside as ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir shared;
    const std::string hive = shared / "settings/local_machine.hive";
    ASSERT_EQ(::mkdir((shared / "settings").c_str(), 0700), 0);
    ScratchDir::Write(hive, c.text);
    ASSERT_EQ(::chmod(hive.c_str(), c.mode), 0);
    ProgramOptions options;
    options.scratch = shared.Path();

    RunScenario(options, [&](Program& p) {
      ASSERT_TRUE(WaitForMachine(p));
      VisitParameters(p);
      p.Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
      ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown"));
      std::vector<std::string> warnings = SettingsWarnings(p.LogText());
      EXPECT_EQ(CountMentioning(warnings, hive, c.read_reason), 1u) << ::testing::PrintToString(warnings);
      EXPECT_GE(CountMentioning(warnings, hive, c.change_reason), c.changes_told) << ::testing::PrintToString(warnings);
      EXPECT_TRUE(p.Boxes().empty()) << "nothing is shown to the operator";
    });

    if (c.mode == 0666) {
      EXPECT_EQ(ScratchDir::Read(hive), c.text) << "an unsafe file is never overwritten";
    } else {
      EXPECT_EQ(ScratchDir::Read(hive + ".corrupt"), c.text);
      EXPECT_NE(ScratchDir::Read(hive).find("CardBarcode"), std::string::npos) << "the new settings are stored";
    }
  }
}

}  // namespace
}  // namespace program_test
