// The machine watch over a scripted link: when it searches, pings and drops, and what it
// tells the dialog when the connection changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/maindlg/machine_watch.h"
#include "platform/clock/clock.h"
#include "support/log_capture.h"

namespace {

// Connections are only compared and handed back to the link, never used, so a test
// names them by addresses of its own.
UsbInterface* Connection(int& tag) { return reinterpret_cast<UsbInterface*>(&tag); }

class ScriptedLink final : public WatchLink {
 public:
  void GlobalInit() override { calls.push_back("init"); }
  UsbInterface* Find() override {
    calls.push_back("find");
    return present;
  }
  void ClientInit(UsbInterface*) override { calls.push_back("client-init"); }
  bool Ping(UsbInterface*) override {
    calls.push_back("ping");
    return answers;
  }
  void Close(UsbInterface* terminal) override {
    calls.push_back("close");
    closed.push_back(terminal);
    if (terminal == present) present = nullptr;
  }
  UsbInterface* present = nullptr;
  bool answers = true;
  std::vector<std::string> calls;
  std::vector<UsbInterface*> closed;
};

class RecordingView final : public WatchView {
 public:
  void EnableMachineButtons(BOOL enable) override { events.push_back(enable ? "enable" : "disable"); }
  void ShowCardDistribution() override { events.push_back("card-distribution"); }
  void RepaintStatusBar() override { ++repaints; }
  std::vector<std::string> events;
  int repaints = 0;
};

class MachineWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::clock::SetRate(0.0); }
  void TearDown() override { platform::clock::ResetTestMode(); }

  // The watch's next pass is due.
  void NextPass() { platform::clock::Advance(CMachineWatch::kPassSpacingMs); }

  test_support::LogCapture m_log{test_support::LogCapture::kTraceAsInfo};
  ScriptedLink m_link;
  RecordingView m_view;
  UsbInterface* m_terminal = nullptr;
  CMachineWatch m_watch{m_link, m_terminal};
  int m_machineA = 0;
  int m_machineB = 0;
};

TEST_F(MachineWatchTest, FirstPassWithoutMachineDisablesButtonsAndShowsCardDistribution) {
  EXPECT_TRUE(m_watch.Pass(m_view));
  EXPECT_EQ(m_link.calls, (std::vector<std::string>{"init", "find"}));
  EXPECT_EQ(m_view.events, (std::vector<std::string>{"disable", "card-distribution"}));
  EXPECT_EQ(m_terminal, nullptr);
  EXPECT_TRUE(m_log.Has('I', "No terminal\n"));
  EXPECT_EQ(m_view.repaints, 1);

  // Nothing changes later: the buttons are not told again, the page stays.
  m_view.events.clear();
  NextPass();
  m_watch.Pass(m_view);
  EXPECT_TRUE(m_view.events.empty());
}

TEST_F(MachineWatchTest, FirstPassWithMachineEnablesButtonsAndKeepsThePage) {
  m_link.present = Connection(m_machineA);
  m_watch.Pass(m_view);
  EXPECT_EQ(m_link.calls, (std::vector<std::string>{"init", "find", "client-init"}));
  EXPECT_EQ(m_terminal, Connection(m_machineA));
  EXPECT_EQ(m_view.events, (std::vector<std::string>{"enable"}));
  EXPECT_TRUE(m_log.Has('D', "Device found\n"));

  NextPass();
  m_watch.Pass(m_view);
  EXPECT_EQ(m_link.calls.back(), "ping");
  EXPECT_TRUE(m_log.Has('I', "Device OK\n"));
  EXPECT_EQ(m_view.events.size(), 1u);
}

TEST_F(MachineWatchTest, LostMachineIsClosedAndANewOneFoundLater) {
  m_link.present = Connection(m_machineA);
  m_watch.Pass(m_view);

  m_link.answers = false;
  NextPass();
  m_watch.Pass(m_view);
  EXPECT_EQ(m_terminal, nullptr);
  EXPECT_EQ(m_link.closed, (std::vector<UsbInterface*>{Connection(m_machineA)}));
  EXPECT_TRUE(m_log.Has('D', "Device gone\n"));
  EXPECT_EQ(m_view.events, (std::vector<std::string>{"enable", "disable", "card-distribution"}));

  // Plugged in again: a new connection, the buttons come back, the page is left alone.
  m_link.answers = true;
  m_link.present = Connection(m_machineB);
  NextPass();
  m_watch.Pass(m_view);
  EXPECT_EQ(m_terminal, Connection(m_machineB));
  EXPECT_EQ(m_view.events.back(), "enable");
  EXPECT_EQ(m_view.events.size(), 4u);
}

TEST_F(MachineWatchTest, PassesComeAtMost200MsApartAndInitOnce) {
  m_watch.Pass(m_view);
  const std::size_t after_first = m_link.calls.size();

  platform::clock::Advance(CMachineWatch::kPassSpacingMs - 1);
  m_watch.Pass(m_view);
  EXPECT_EQ(m_link.calls.size(), after_first);
  EXPECT_EQ(m_view.repaints, 1);

  platform::clock::Advance(1);
  m_watch.Pass(m_view);
  EXPECT_EQ(m_link.calls.size(), after_first + 1);
  EXPECT_EQ(std::count(m_link.calls.begin(), m_link.calls.end(), "init"), 1);
}

// The tick count wraps after 49.7 days; a pass due just after the wrap must still come
// 200 ms after the last one, not 49.7 days later.
TEST_F(MachineWatchTest, SpacingHoldsAcrossTheTickWrap) {
  const DWORD now = GetTickCount();
  platform::clock::Advance(static_cast<std::uint64_t>(0xFFFFFFFFu - now) - 50);  // 50 ms before the wrap
  m_watch.Pass(m_view);
  const std::size_t after_first = m_link.calls.size();

  platform::clock::Advance(100);  // past the wrap, but not yet due
  m_watch.Pass(m_view);
  EXPECT_EQ(m_link.calls.size(), after_first);

  platform::clock::Advance(100);
  m_watch.Pass(m_view);
  EXPECT_EQ(m_link.calls.size(), after_first + 1);
}

TEST_F(MachineWatchTest, ResetStartsOverAsAtProcessStart) {
  m_watch.Pass(m_view);
  m_watch.Reset();
  m_view.events.clear();
  m_watch.Pass(m_view);  // at once, without waiting for the spacing
  EXPECT_EQ(std::count(m_link.calls.begin(), m_link.calls.end(), "init"), 2);
  EXPECT_EQ(m_view.events, (std::vector<std::string>{"disable", "card-distribution"}));
}

TEST_F(MachineWatchTest, SaysHowLongUntilItsNextPassHasSomethingToDo) {
  EXPECT_EQ(m_watch.MsUntilNextPass(), 0u) << "the first pass is due at once";
  m_watch.Pass(m_view);
  EXPECT_EQ(m_watch.MsUntilNextPass(), CMachineWatch::kPassSpacingMs);
  platform::clock::Advance(150);
  EXPECT_EQ(m_watch.MsUntilNextPass(), 50u);
  platform::clock::Advance(50);
  EXPECT_EQ(m_watch.MsUntilNextPass(), 0u);
  platform::clock::Advance(1000);
  EXPECT_EQ(m_watch.MsUntilNextPass(), 0u) << "an overdue pass";
}

}  // namespace
