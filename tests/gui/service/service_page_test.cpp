/*
 * Drives the service page against a simulated machine. Each time the page is shown it sends
 * SERVICEINFO and fills the life and since-service labels from the reply. Its two buttons send
 * FEEDFEEDER, or an EXERCISE ON and EXERCISE OFF pair spaced by kExerciseMs. The fixture creates
 * the page on first use and reads the labels by control id. StartMachine supplies the simulated
 * terminal whose scripted replies and command record are checked, and m_log collects the page's
 * log entries by level letter.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/pages/service/page_service.h"
#include "app/resources/resource.h"
#include "support/page_test_host.h"

namespace page_test {
namespace {

using termsim::Reply;

class ServicePageTest : public PageTest {
 protected:
  // Created once and cached, so every helper in a test talks to the same page instance.
  Page_Service& Page() {
    if (!m_page) m_page = &CreatePage<Page_Service>("ServiceMenu");
    return *m_page;
  }
  CString Life() { return Text(Page(), IDC_SERVICE_LIFE_COUNT); }
  CString SinceService() { return Text(Page(), IDC_SERVICE_SINCE_SERVICE_COUNT); }

  Page_Service* m_page = nullptr;
};

// Before the first show both labels read "--". The machine's unscripted answer then yields 1200
// and 87.
TEST_F(ServicePageTest, ShowsTheMachineCountersAtEveryShow) {
  termsim::Machine& machine = StartMachine();
  EXPECT_STREQ(Life(), "--");
  EXPECT_STREQ(SinceService(), "--");

  Show(Page());
  EXPECT_STREQ(Life(), "1200");
  EXPECT_STREQ(SinceService(), "87");
  EXPECT_TRUE(m_log.Has('D', "Service info OK\n")) << m_log.Dump();

  // Counters move only when the page is shown again.
  machine.EditDealer([](termsim::DealerState& s) {
    s.life_deals = 1300;
    s.service_deals = 0;
  });
  EXPECT_STREQ(Life(), "1200");
  Hide(Page());
  Show(Page());
  EXPECT_STREQ(Life(), "1300");
  EXPECT_STREQ(SinceService(), "0");
  EXPECT_EQ(machine.Commands(), (std::vector<std::string>{"SERVICEINFO", "SERVICEINFO"}));
}

TEST_F(ServicePageTest, WhatTheReplyDidNotGiveShowsTwoDashes) {
  struct Case {
    const char* name;
    Reply reply;
    const char* life;
    const char* since;
    bool parseWarning;
    const char* failure;  // what the entry says after "Command SERVICEINFO failed: " where "--" shows
  };
  // With "00 12345,1200" the life counter comes from the second field, yet both a parse warning
  // and a command failure are logged. With six fields and an overflowing first one, both counters
  // come from fields two and three, and only the parse warning appears.
  const Case cases[] = {
      {"two numbers", Reply::Coded("00 12345,1200"), "1200", "--", true, "the machine answered \"00 12345,1200\""},
      {"not numbers", Reply::Coded("00 garbage"), "--", "--", true, "the machine answered \"00 garbage\""},
      {"empty text", Reply::Coded("00 "), "--", "--", true, "the machine answered \"00 \""},
      {"machine error", Reply::Coded("20 illigal communication with machine"), "--", "--", false,
       "the machine answered \"20 illigal communication with machine\""},
      {"busy", Reply::Coded("01 Busy"), "--", "--", false, "the machine answered \"01 Busy\""},
      {"bare status", Reply::Bare(0), "--", "--", false, "the machine answered with a bare status and no reply"},
      {"refused", Reply::Bare(20, "no"), "--", "--", false, "the machine answered with status 20 \"no\""},
      // A first field too large to read hides neither counter.
      {"first field overflows", Reply::Coded("00 99999999999,1200,87,0,0,0"), "1200", "87", true, nullptr},
  };
  termsim::Machine& machine = StartMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A full answer first, so stale numbers would show if the page kept them.
    machine.ScriptReplies("SERVICEINFO", {Reply::Coded("00 1,2,3,0,0,0"), c.reply});
    Show(Page());
    EXPECT_STREQ(Life(), "2");
    EXPECT_STREQ(SinceService(), "3");
    Hide(Page());
    // Reset before the second show so the log checks see only what the case's reply caused.
    m_log.Reset();
    Show(Page());
    EXPECT_STREQ(Life(), c.life);
    EXPECT_STREQ(SinceService(), c.since);
    EXPECT_EQ(m_log.Has('W', "Service info parse fail \n"), c.parseWarning) << m_log.Dump();
    std::vector<std::string> failures;
    // Only entries with this prefix count, so the parse warning never lands in failures.
    for (const std::string& entry : m_log.Messages('W'))
      if (entry.starts_with("Command SERVICEINFO failed")) failures.push_back(entry);
    EXPECT_EQ(failures, c.failure ? std::vector<std::string>{std::string("Command SERVICEINFO failed: ") + c.failure + "\n"}
                                  : std::vector<std::string>{});
    Hide(Page());
  }
}

// StartMachine is never called here, so nothing answers SERVICEINFO and the labels keep their
// dashes.
TEST_F(ServicePageTest, WithoutAMachineBothCountersShowTwoDashes) {
  Show(Page());
  EXPECT_STREQ(Life(), "--");
  EXPECT_STREQ(SinceService(), "--");
}

// The life label still reads 1200 after the click, so the roller command does not re-read the
// counters.
TEST_F(ServicePageTest, TurnRollerSendsFeedFeederOnly) {
  termsim::Machine& machine = StartMachine();
  Show(Page());
  machine.ClearRecords();
  Click(Page(), IDC_SERVICE_TURN_ROLLER);
  EXPECT_EQ(machine.Commands(), (std::vector<std::string>{"FEEDFEEDER"}));
  EXPECT_STREQ(Life(), "1200");
}

// Runs once with EXERCISE ON accepted and once refused. Both times, EXERCISE OFF must follow at
// least kExerciseMs later and less than one second beyond that, timed where the machine receives
// the commands.
TEST_F(ServicePageTest, ExerciseStopsThreeSecondsAfterItStartedEvenWhenStartingFailed) {
  termsim::Machine& machine = StartMachine();
  Show(Page());
  platform::clock::SetRate(0);
  for (bool startFails : {false, true}) {
    SCOPED_TRACE(startFails ? "start refused" : "start taken");
    std::mutex lock;
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    // The handler and the checks below share seen, and both take the lock around it.
    machine.OnCommand("EXERCISE", [&](const std::string& command) {
      std::lock_guard<std::mutex> hold(lock);
      seen.emplace_back(command, platform::clock::NowMs());
      return startFails && command == "EXERCISE ON" ? termsim::IllegalCommand() : Reply::Coded("00 OK");
    });
    // The size check follows with no Run, so both commands must already be recorded when Click
    // returns.
    Click(Page(), IDC_SERVICE_EXERCISE);
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "EXERCISE ON");
    EXPECT_EQ(seen[1].first, "EXERCISE OFF");
    EXPECT_GE(seen[1].second - seen[0].second, Page_Service::kExerciseMs);
    EXPECT_LT(seen[1].second - seen[0].second, Page_Service::kExerciseMs + 1000);
  }
}

// A coded "01 Busy" is logged as a failure for FEEDFEEDER and for EXERCISE ON. The "00 OK" that
// answers EXERCISE OFF adds no entry.
TEST_F(ServicePageTest, RefusedMaintenanceCommandsAreLogged) {
  termsim::Machine& machine = StartMachine();
  Show(Page());
  platform::clock::SetRate(0);
  machine.ScriptReplies("FEEDFEEDER", {Reply::Coded("01 Busy")});
  machine.ScriptReplies("EXERCISE", {Reply::Coded("01 Busy"), Reply::Coded("00 OK")});
  m_log.Reset();
  Click(Page(), IDC_SERVICE_TURN_ROLLER);
  Click(Page(), IDC_SERVICE_EXERCISE);
  EXPECT_EQ(m_log.Messages('W'), (std::vector<std::string>{
                                     "Command FEEDFEEDER failed: the machine answered \"01 Busy\"\n",
                                     "Command EXERCISE ON failed: the machine answered \"01 Busy\"\n",
                                 }));
}

}  // namespace
}  // namespace page_test
