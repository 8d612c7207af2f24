// The start-up's switch search, its deal-file argument, log location and the pieces in
// which settings problems are logged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/application/command_line_switch.h"
#include "app/application/log_path.h"
#include "app/application/settings_problem_log.h"
#include "app/application/start_arguments.h"
#include "support/scratch_dir.h"

namespace {

// One row of the switch table: the whole command line, the switch looked for, and whether the
// search must report it. A null command line is an allowed row.
struct SwitchCase {
  const char* command_line;
  const char* pattern;
  BOOL found;
};

// The rows fix the matching rule: the switch counts wherever its exact characters appear, so
// "--close" and "x-consoley" match, while "/close", "-CLOSE" and the shorter "-clos" do not. Empty
// and null lines find nothing.
TEST(CommandLineSwitch, UnanchoredSearchFindsTheSwitchAnywhere) {
  const SwitchCase cases[] = {
      {"-close", "-close", TRUE},
      {"file.bri -close", "-close", TRUE},
      {"x-consoley", "-console", TRUE},  // inside a longer word counts
      {"--close", "-close", TRUE},
      {"/close", "-close", FALSE},
      {"-CLOSE", "-close", FALSE},  // the search is case-sensitive
      {"-clos", "-close", FALSE},
      {"", "-console", FALSE},
      {nullptr, "-close", FALSE},
  };
  // The failure message prints "(null)" for the null row, because streaming a null char pointer is
  // not allowed.
  for (const SwitchCase& c : cases)
    EXPECT_EQ(CommandLineHasSwitch(c.command_line, c.pattern), c.found)
        << (c.command_line ? c.command_line : "(null)") << " / " << c.pattern;
}

// The rows show the split. Arguments starting with '-' go to the switch text even when they end in
// ".bri", and so do arguments without a deal extension. The switch text joins them with single
// spaces. The first ".bri" or ".dup" path, in any letter case, is the deal file, and later ones go
// to otherDealFiles.
TEST(StartArguments, TheDealFileIsNoPartOfTheSwitchText) {
  struct Case {
    std::vector<std::string> arguments;
    std::string deal_file;
    std::string switch_text;
    std::vector<std::string> other_deal_files;
  };
  // For example, {"-console", "/a b/x.DUP", "x-closey"} gives deal file "/a b/x.DUP" and switch
  // text "-console x-closey". The space inside the path does not split it.
  const Case cases[] = {
      {{}, "", "", {}},
      {{"-close"}, "", "-close", {}},
      {{"/deals/team-close.bri"}, "/deals/team-close.bri", "", {}},
      {{"-console", "/a b/x.DUP", "x-closey"}, "/a b/x.DUP", "-console x-closey", {}},
      {{"/d/1.bri", "/d/2.dup"}, "/d/1.bri", "", {"/d/2.dup"}},
      {{"-x.bri", "/d/notes.txt"}, "", "-x.bri /d/notes.txt", {}},  // a switch, and no deal file
      {{"/Embedding"}, "", "/Embedding", {}},
  };
  for (const Case& c : cases) {
    StartArguments start = SplitStartArguments(c.arguments);
    // Failures name the first argument, or "(none)" for the empty row, so a failing row can be
    // found in the table.
    std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(start.dealFile, c.deal_file) << shown;
    EXPECT_EQ(start.switchText, c.switch_text) << shown;
    EXPECT_EQ(start.otherDealFiles, c.other_deal_files) << shown;
  }
}

// Fixture for tests that change the current directory. SetUp remembers it, and TearDown returns to
// it, so later tests do not run inside the scratch directory.
class LogPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096] = {};
    // When getcwd fails, m_previous stays empty and TearDown leaves the directory as it is.
    m_previous = ::getcwd(cwd, sizeof cwd) ? cwd : "";
  }
  void TearDown() override {
    if (!m_previous.empty()) static_cast<void>(::chdir(m_previous.c_str()));
  }
  test_support::ScratchDir m_scratch;
  std::string m_previous;
};

TEST_F(LogPathTest, IsTavelonTxtInTheCurrentDirectory) {
  // The expectation is built from getcwd's own answer, so it uses the same spelling of the
  // directory that the system reports.
  ASSERT_EQ(::chdir(m_scratch.Path().c_str()), 0);
  char cwd[4096] = {};
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(LogPathInCurrentDirectory(), std::string(cwd) + "/Tavelon.txt");
}

// Far beyond the 260 characters a fixed buffer would hold.
TEST_F(LogPathTest, LongCurrentDirectoryIsKeptWhole) {
  std::string dir = m_scratch.Path();
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  // Thirty levels of 200 characters, each with its slash, add 30 * 201 = 6030 characters beyond
  // the scratch path, which is why the size check below is above 6000.
  const std::string part(200, 'd');
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(::mkdir(part.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(part.c_str()), 0);
  }
  std::string path = LogPathInCurrentDirectory();
  EXPECT_GT(path.size(), 6000u);
  // "/Tavelon.txt" is 12 characters long, so it must end the path exactly.
  EXPECT_EQ(path.rfind("/Tavelon.txt"), path.size() - 12);
  // The first long part must follow the scratch path and one slash, so the front of the path is
  // kept as well as its end.
  EXPECT_EQ(path.find(part), m_scratch.Path().size() + 1);
  // Step back out: the whole path is too long to remove in one go.
  for (int i = 0; i < 30; ++i) {
    // Each level is removed from its parent after stepping up, using the short relative name.
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(part.c_str()), 0);
  }
}

// The same: a test that changes the current directory and goes back afterwards.
class StartArgumentsInDirectory : public LogPathTest {};

// A relative deal-file argument is made absolute by putting the current directory and '/' before
// it. The space in "a b" is kept.
TEST_F(StartArgumentsInDirectory, RelativeDealFileIsTakenFromTheCurrentDirectory) {
  ASSERT_EQ(::chdir(m_scratch.Path().c_str()), 0);
  char cwd[4096] = {};
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(SplitStartArguments({"deals/a b.bri"}).dealFile, std::string(cwd) + "/deals/a b.bri");
}

// Once the current directory has been removed, the function gives the bare log file name instead
// of a full path.
TEST_F(LogPathTest, RemovedCurrentDirectoryGivesTheBareName) {
  std::string dir = m_scratch / "gone";
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  ASSERT_EQ(::rmdir(dir.c_str()), 0);
  EXPECT_EQ(LogPathInCurrentDirectory(), "Tavelon.txt");
}

// Each piece fits the width, later pieces start with two spaces, and empty text gives no pieces.
// For "/a/long/path/without/spaces" at width 10, the first piece takes 10 characters. Each later
// piece takes 8 characters after its indent: "th/witho", "ut/space", then "s".
TEST(LogEntryPieces, LongProblemsAreSplitIntoEntriesThatKeepEveryCharacter) {
  struct Case {
    const char* text;
    std::size_t width;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"fits as it is", 13, {"fits as it is"}},
      {"", 10, {}},
      {"aaaa bbbb cccc", 9, {"aaaa bbbb", "  cccc"}},
      {"aaaa  bbbb", 5, {"aaaa", "  bbb", "  b"}},
      {"/a/long/path/without/spaces", 10, {"/a/long/pa", "  th/witho", "  ut/space", "  s"}},
      {"a bcdefghij", 6, {"a bcde", "  fghi", "  j"}},  // a space early in the piece does not end it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogEntryPieces(c.text, c.width), c.pieces) << c.text;
  }
}

}  // namespace
