// The service page's counters and maintenance commands, and the about page's versions.
#include "common/version/program_version.h"
#include "platform/clock/clock.h"
#include "scenario_steps.h"

namespace program_test {
namespace {

// Going through the about page first makes each call a new show of the service page, which the
// counter test relies on to see one more SERVICEINFO per call.
void ShowService(Program& p) {
  p.Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
  p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SERVICE);
  p.WaitUntil([&] { return p.PageShown(IDD_PAGE_SERVICE); }, "service page shown");
}

TEST(ProgramService, CountersFollowEachShowAndBadRepliesShowDashes) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    // One reply per show: cut short, refused, then the machine's own.
    p.Machine().ScriptReplies("SERVICEINFO", {termsim::Reply::Coded("00 12345,"),
                                              termsim::Reply::Coded("20 illigal communication with machine")});
    // Show 0 gets the reply cut short after "12345,", and show 1 gets the code-20 refusal. Show 2
    // finds no scripted reply left and gets the machine's own counters, 1200 and 87.
    for (int show = 0; show < 3; ++show) {
      ShowService(p);
      // Waiting for exactly show + 1 requests means the fields are read only after this show's
      // reply has arrived.
      ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("SERVICEINFO").size() == static_cast<std::size_t>(show + 1); },
                              "counters asked"));
      bool good = show == 2;
      EXPECT_EQ(p.Text(IDD_PAGE_SERVICE, IDC_SERVICE_LIFE_COUNT), good ? "1200" : "--") << "show " << show;
      EXPECT_EQ(p.Text(IDD_PAGE_SERVICE, IDC_SERVICE_SINCE_SERVICE_COUNT), good ? "87" : "--") << "show " << show;
    }
  });
}

TEST(ProgramService, RollerAndExercise) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    ShowService(p);
    p.Click(IDD_PAGE_SERVICE, IDC_SERVICE_TURN_ROLLER);
    EXPECT_TRUE(p.WaitUntil([&] { return p.Commands("FEEDFEEDER").size() == 1; }, "roller turned"));

    // Both times are read on the program thread's clock, so the gap is measured in program time.
    std::uint64_t pressed = 0;
    std::uint64_t ended = 0;
    p.OnProgramThread([&] { pressed = platform::clock::NowMs(); });
    p.Click(IDD_PAGE_SERVICE, IDC_SERVICE_EXERCISE);
    // The 10000 ms limit leaves room for the gap of at least 3000 ms between EXERCISE ON and
    // EXERCISE OFF that is checked below.
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("EXERCISE").size() == 2; }, "exercise on and off", 10000));
    p.OnProgramThread([&] { ended = platform::clock::NowMs(); });
    EXPECT_EQ(p.Commands("EXERCISE"), (std::vector<std::string>{"EXERCISE ON", "EXERCISE OFF"}));
    EXPECT_GE(ended - pressed, 3000u);
  });
}

// A first field too large to read hides no counter; what the page shows as a failure, and
// the maintenance commands the machine refuses, are warnings in the log file.
TEST(ProgramService, OverflowingFieldHidesNoCounterAndRefusalsReachTheLog) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    // Three replies for three shows: an oversized first field that still carries 1200 and 87, a
    // busy refusal, then a bare status packet with code 3.
    p.Machine().ScriptReplies("SERVICEINFO", {termsim::Reply::Coded("00 99999999999,1200,87,0,0,0"),
                                              termsim::Reply::Coded("01 Busy"), termsim::Reply::Bare(3, "Error")});
    ShowService(p);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("SERVICEINFO").size() == 1; }, "counters asked"));
    EXPECT_EQ(p.Text(IDD_PAGE_SERVICE, IDC_SERVICE_LIFE_COUNT), "1200");
    EXPECT_EQ(p.Text(IDD_PAGE_SERVICE, IDC_SERVICE_SINCE_SERVICE_COUNT), "87");
    // The second and third shows both end as failures, so both fields show dashes.
    for (std::size_t asked : {2u, 3u}) {
      ShowService(p);
      ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("SERVICEINFO").size() == asked; }, "counters asked again"));
      EXPECT_EQ(p.Text(IDD_PAGE_SERVICE, IDC_SERVICE_LIFE_COUNT), "--");
      EXPECT_EQ(p.Text(IDD_PAGE_SERVICE, IDC_SERVICE_SINCE_SERVICE_COUNT), "--");
    }

    p.Machine().ScriptReplies("FEEDFEEDER", {termsim::Reply::Coded("01 Busy")});
    // Two busy replies, one for EXERCISE ON and one for EXERCISE OFF.
    p.Machine().ScriptReplies("EXERCISE", {termsim::Reply::Coded("01 Busy"), termsim::Reply::Coded("01 Busy")});
    p.Click(IDD_PAGE_SERVICE, IDC_SERVICE_TURN_ROLLER);
    p.Click(IDD_PAGE_SERVICE, IDC_SERVICE_EXERCISE);
    // Waiting for both EXERCISE commands means every refusal above has been answered before the
    // log is read.
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("EXERCISE").size() == 2; }, "exercise on and off", 10000));
    const std::string log = p.LogText();
    for (const char* entry : {"Service info parse fail",
                              "Command SERVICEINFO failed: the machine answered \"01 Busy\"",
                              "Command SERVICEINFO failed: the machine answered with status 3 \"Error\"",
                              "Command FEEDFEEDER failed: the machine answered \"01 Busy\"",
                              "Command EXERCISE ON failed: the machine answered \"01 Busy\"",
                              "Command EXERCISE OFF failed: the machine answered \"01 Busy\""})
      EXPECT_TRUE(LogHasWarning(p, entry)) << entry << "\n" << log;
  });
}

TEST(ProgramAbout, VersionsWithoutAndWithMachine) {
  // The program starts with no machine plugged in.
  RunScenario({.machine_plugged = false}, [](Program& p) {
    // After the watch's first pass, which shows the card distribution.
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "no machine found"));
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_ABOUT); }, "about page shown"));
    // With no machine there is no firmware version to show, while the program's own version is
    // still known.
    EXPECT_EQ(p.Text(IDD_PAGE_ABOUT, IDC_ABOUT_FIRMWARE_VERSION), "--");
    EXPECT_EQ(p.Text(IDD_PAGE_ABOUT, IDC_ABOUT_PROGRAM_VERSION), GetProgramVersionRaw());

    // Plugged in, the next show asks the machine.
    p.Machine().Replug();
    ASSERT_TRUE(WaitForMachine(p));
    // Moving to parameters and back makes a new show of the about page, and only a show asks the
    // machine.
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
    EXPECT_TRUE(
        p.WaitUntil([&] { return p.Text(IDD_PAGE_ABOUT, IDC_ABOUT_FIRMWARE_VERSION) == "1.30 08.09.01.10:00.00"; },
                    "firmware version shown"));
    // Exactly one FIRMWARE, because the show made without a machine sent none.
    EXPECT_EQ(p.Commands("FIRMWARE").size(), 1u);

    // Refused by a status packet, the version shows dashes and the log says what came.
    p.Machine().ScriptReplies("FIRMWARE", {termsim::Reply::Bare(3, "Error")});
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
    // The wait is for the second request, not for the dashes, which the page already showed before
    // the machine was found.
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("FIRMWARE").size() == 2; }, "firmware asked again"));
    EXPECT_EQ(p.Text(IDD_PAGE_ABOUT, IDC_ABOUT_FIRMWARE_VERSION), "--");
    EXPECT_TRUE(LogHasWarning(p, "Command FIRMWARE failed: the machine answered with status 3 \"Error\"")) << p.LogText();
  });
}

}  // namespace
}  // namespace program_test
