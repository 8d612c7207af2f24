// The machine's service commands: erase, the log fetch, the clock, activity and attention.
#include <gmock/gmock.h>

#include <filesystem>

#include "link_fixture.h"
#include "platform/afx/cstring.h"

using termsim::Fault;
using test_support::ScratchDir;

namespace {

// Adds nothing to TransportTest; the instantiation after the namespace runs these tests on every
// transport.
class ServiceTest : public TransportTest {};

// Runs the test inside the scratch folder, where the log fetch keeps its files.
class InFolder {
 public:
  // The old path is saved before the change, and the destructor restores it even when an ASSERT
  // leaves the test early.
  explicit InFolder(const std::string& folder) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(m_old); }

 private:
  std::filesystem::path m_old;
};

TEST_P(ServiceTest, EraseRefusesNamesThatWouldBeCut) {
  // "ERASE " is 6 characters, so 6 + 55 = 61 fits and 6 + 56 = 62 is refused.
  std::string fits(55, 'f'), cut(56, 'c');  // "ERASE " and the name: 61 and 62 characters
  for (const std::string& name : {std::string("a.bin"), fits, cut}) Machine().PutFile(name, "x");
  EXPECT_TRUE(Link()->EraseFile("a.bin"));
  EXPECT_FALSE(Machine().GetFile("a.bin").has_value());
  EXPECT_TRUE(Link()->EraseFile(fits.c_str()));
  EXPECT_FALSE(Machine().GetFile(fits).has_value());
  // The command count is taken before the refused erase, so an unchanged count shows the link
  // refused the cut name without sending anything.
  std::size_t sent = Machine().Commands().size();
  EXPECT_FALSE(Link()->EraseFile(cut.c_str()));
  EXPECT_EQ(Machine().Commands().size(), sent);
  EXPECT_TRUE(Machine().GetFile(cut).has_value());
  // Unlike the cut name, this one is sent, and the machine's own refusal makes the call fail.
  EXPECT_FALSE(Link()->EraseFile("missing.bin"));  // the machine refuses
}

TEST_P(ServiceTest, LogFetchAppendsTheMachineLogAndErasesIt) {
  InFolder here(m_dir.Path());
  Machine().EditDealer([](termsim::DealerState& s) { s.log_lines = {"line one", "line two"}; });
  // Without the folder "tmp" the fetched copy cannot be stored, and the machine keeps its file.
  EXPECT_FALSE(Link()->GetLog(0));
  // The failure is seen in the log entry, and in log.tmp staying on the machine.
  EXPECT_TRUE(m_log.Has('I', "Error downloading file"));
  EXPECT_TRUE(Machine().GetFile("log.tmp").has_value());

  std::filesystem::create_directory("tmp");
  Machine().EditDealer([](termsim::DealerState& s) { s.log_lines = {"line three"}; });
  // EditDealer replaced the lines, so only "line three" should come back.
  ASSERT_TRUE(Link()->GetLog(1));
  std::string text = ScratchDir::Read("NiosLog.txt");
  // A header line of asterisks around a four-digit year and five two-digit fields, then the
  // fetched line.
  EXPECT_THAT(text, ::testing::MatchesRegex("\\*\\*\\*\\*\\*\\*\\* [0-9]{4}( [0-9]{2}){5} \\*+\nline three\n"));
  EXPECT_FALSE(Machine().GetFile("log.tmp").has_value());
  EXPECT_EQ(ScratchDir::Read("tmp/log.tmp"), "line three\n");
}

TEST_P(ServiceTest, ClockActivityAndAttention) {
  EXPECT_TRUE(Link()->Settime());
  EXPECT_TRUE(Link()->SetActive(1));
  EXPECT_TRUE(Link()->SetAttention(-2));
  std::map<std::string, std::string> settings;
  // The settings are copied out inside EditDealer and checked after it returns.
  Machine().EditDealer([&](termsim::DealerState& s) { settings = s.settings; });
  EXPECT_THAT(settings["SETTIME"], ::testing::MatchesRegex("[0-9]{4}( [0-9]{2}){5} [0-9]{4}"));
  EXPECT_EQ(settings["SETACTIVE"], "1");
  EXPECT_EQ(settings["ATTENTION"], "-2");
  EXPECT_THAT(Machine().Violations(), ::testing::IsEmpty());
}

}  // namespace

// Placed after the namespace closes; the LinkTest tests below are not parameterized and run once,
// on the transport each one starts.
LINK_ON_EVERY_TRANSPORT(ServiceTest);

namespace {

TEST_F(LinkTest, SettimeTriesFiveTimesWithLongerWaits) {
  ASSERT_NE(StartConnected(termsim::TransportKind::Hid), nullptr);
  // With times 0, every SETTIME attempt goes unanswered until ClearFaults, which the five logged
  // attempts below show.
  m_machines.front()->Arm({.fault = Fault::Silence, .times = 0, .exchange = "SETTIME"});
  EXPECT_FALSE(m_link->Settime());
  // The wait grows by 500 ms on each try, from 1000 to 3000, and each value is logged exactly
  // once.
  for (int timeout : {1000, 1500, 2000, 2500, 3000})
    EXPECT_EQ(m_log.Count('I', "with to = " + std::to_string(timeout) + ","), 1) << timeout;
  // The count of tries left falls from 4 to 0, one warning each.
  for (int left : {4, 3, 2, 1, 0}) EXPECT_EQ(m_log.Count('W', "settime failed " + std::to_string(left)), 1) << left;
  EXPECT_TRUE(m_log.Has('W', "Settime failed"));
  m_machines.front()->ClearFaults();
  EXPECT_TRUE(m_link->Settime());
}

// The machine log keeps at most one line more than 49152: the line that would make it
// 49154 drops the oldest.
TEST_F(LinkTest, MachineLogDropsTheOldestLineBeyondItsLimit) {
  ASSERT_NE(StartConnected(termsim::TransportKind::Pipe), nullptr);
  // 49154 lines are sent in one burst, one more than the 49153 the log may hold.
  m_machines.front()->Arm({.fault = Fault::LogBurst, .exchange = "FIRMWARE", .count = 49154});
  char reply[280];
  ASSERT_TRUE(m_link->SendCommand("FIRMWARE", 20000, reply, sizeof reply, nullptr));
  EXPECT_EQ(m_link->LogLineCount(), 49153u);
  CString lines;
  ASSERT_TRUE(m_link->GetTerminalLog(lines));
  std::string text(lines);
  EXPECT_EQ(text.rfind("burst line 1burst line 2", 0), 0u);
  EXPECT_EQ(text.size() - text.rfind("burst line 49153"), std::string("burst line 49153").size());
}

}  // namespace
