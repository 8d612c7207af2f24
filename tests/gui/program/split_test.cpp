// A split at 26 cards: the machine asks for a pocket to be emptied, the operator lets it
// continue, and the split ends with the final box. Split commands the machine does not
// take: the page is idle and shows it, and the log says what the machine answered.
#include "scenario_steps.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace program_test {
namespace {

constexpr int kPockets[] = {IDC_SPLIT_POCKET_1, IDC_SPLIT_POCKET_2, IDC_SPLIT_POCKET_3, IDC_SPLIT_POCKET_4};

TEST(ProgramSplit, RemovalPromptThenContinueThenDone) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    std::size_t before = p.Commands().size();
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("BARCODE").size() == 1; }, "split page set up the machine"));
    std::vector<std::string> setup = p.Commands();
    EXPECT_EQ(std::vector<std::string>(setup.begin() + static_cast<long>(before),
                                       setup.begin() + static_cast<long>(before) + 3),
              (std::vector<std::string>{"BUTTONSTART OFF", "TRAYSTART OFF", "BARCODE 7BAR"}));
    EXPECT_EQ(p.Selection(IDD_PAGE_SPLIT, IDC_SPLIT_COUNT), 0);
    EXPECT_FALSE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE));

    p.ClickItem(IDD_PAGE_SPLIT, IDC_SPLIT_COUNT, 1);
    EXPECT_EQ(p.Selection(IDD_PAGE_SPLIT, IDC_SPLIT_COUNT), 1);
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("SPLIT").size() == 1; }, "split started"));
    EXPECT_EQ(p.Commands("SPLIT").front(), "SPLIT 26");
    EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_START), "Restart split");

    // The machine stops to have pocket 2 emptied.
    ASSERT_TRUE(p.WaitUntil([&] { return p.StatusText() == "Remove cards"; }, "removal prompt"));
    EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_POCKET_2), "REMOVE");
    for (int id : {IDC_SPLIT_POCKET_1, IDC_SPLIT_POCKET_3, IDC_SPLIT_POCKET_4})
      EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, id), "") << id;
    EXPECT_TRUE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE));
    EXPECT_TRUE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_START));
    EXPECT_EQ(p.FocusId(), IDC_SPLIT_CONTINUE);

    p.ExpectBox({"Congratulations", "Done splitting"});
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "split done"));
    EXPECT_EQ(p.Commands("SPLIT"), (std::vector<std::string>{"SPLIT 26", "SPLIT CONTINUE"}));
    EXPECT_EQ(p.StatusText(), "Done splitting");
    for (int id : kPockets) EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, id), "REMOVE") << id;
    EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_START), "Start split");
    EXPECT_FALSE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE));

    // Leaving the page keeps the split count.
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
    EXPECT_TRUE(p.WaitUntil([&] { return p.SettingNumber("Split", "SplitCount") == 1u; }, "split count stored"));
  });
}

// Opens the split page and waits until it has told the machine its options.
void OpenSplitPage(Program& p) {
  const std::size_t before = p.Commands("BARCODE").size();
  p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
  ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("BARCODE").size() > before; }, "split page set up the machine"));
}

void ExpectIdleAfterRefusal(Program& p, const std::string& status) {
  EXPECT_FALSE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_CONTINUE));
  EXPECT_TRUE(p.Enabled(IDD_PAGE_SPLIT, IDC_SPLIT_START));
  EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_START), "Start split");
  for (int id : kPockets) EXPECT_EQ(p.Text(IDD_PAGE_SPLIT, id), "") << id;
  EXPECT_EQ(p.StatusText(), status);
}

// A data reply that reads as no text (its first byte NUL, or no bytes at all) is not the
// bare status with which the machine may take a split: nothing is split, nothing polled.
TEST(ProgramSplit, MalformedReplyToSplitIsNoAcceptance) {
  // The log shows the bytes as they came: a NUL is no empty reply.
  const std::pair<termsim::Fault, const char*> faults[] = {
      {termsim::Fault::NulData, "Command SPLIT 13 failed: the machine answered \"\\x000 OK\", which has no reply code"},
      {termsim::Fault::EmptyData, "Command SPLIT 13 failed: the machine answered \"\", which has no reply code"},
  };
  for (const auto& [fault, entry] : faults) {
    SCOPED_TRACE(entry);
    RunScenario({}, [fault, entry](Program& p) {
      ASSERT_TRUE(WaitForMachine(p));
      VisitParameters(p);
      OpenSplitPage(p);
      p.Machine().Arm({.fault = fault, .exchange = "SPLIT"});
      p.ExpectBox({"Tavelon", "Error sending split command"});
      p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
      ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "split refused"));
      p.Advance(500);
      EXPECT_EQ(p.Commands("SPLIT"), std::vector<std::string>{"SPLIT 13"});
      EXPECT_TRUE(p.Commands("STAT").empty()) << "a split not taken is not watched";
      ExpectIdleAfterRefusal(p, "internal USB error");
      EXPECT_TRUE(LogHasWarning(p, entry)) << p.LogText();
    });
  }
}

// A split the machine refuses with a status packet, and one whose reply the link cannot
// take: the log names the command and what came, as far as the link knows it.
TEST(ProgramSplit, ASplitRefusedByStatusOrAnsweredFaultilyIsNamedInTheLog) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    OpenSplitPage(p);
    p.Machine().ScriptReplies("SPLIT", {termsim::Reply::Bare(3, "Error")});
    p.ExpectBox({"Tavelon", "Error sending split command"});
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "split refused"));
    ExpectIdleAfterRefusal(p, "internal USB error");
    EXPECT_TRUE(LogHasWarning(p, "Command SPLIT 13 failed: the machine answered with status 3 \"Error\"")) << p.LogText();
    EXPECT_TRUE(LogHasWarning(p, "Command SPLIT 13 response was (3) \"Error\"")) << p.LogText();

    p.Machine().Arm({.fault = termsim::Fault::WrongTransaction, .exchange = "SPLIT"});
    p.ExpectBox({"Tavelon", "Error sending split command"});
    p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 2; }, "faulty reply"));
    ExpectIdleAfterRefusal(p, "internal USB error");
    EXPECT_TRUE(LogHasWarning(p, "Command SPLIT 13 failed: faulty reply (transaction number ")) << p.LogText();
    EXPECT_TRUE(p.Commands("STAT").empty()) << "no split was taken";
  });
}

// Refused at the removal prompt, Continue and Restart leave nothing that offers to go on:
// the machine's button then starts a new split, as the page shows, and a jam ends it.
TEST(ProgramSplit, RefusedContinueAndRestartLeaveThePageIdle) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);  // the machine's button starts and continues splits
    OpenSplitPage(p);
    for (const auto& [button, command, box] :
         {std::tuple{IDC_SPLIT_CONTINUE, "SPLIT CONTINUE", "Error sending split continue command"},
          std::tuple{IDC_SPLIT_START, "SPLIT 13", "Error sending split command"}}) {
      SCOPED_TRACE(command);
      const std::size_t starts = p.Commands("SPLIT 13").size();
      if (button == IDC_SPLIT_CONTINUE) {
        p.Click(IDD_PAGE_SPLIT, IDC_SPLIT_START);
      } else {
        p.Machine().PressButton();
      }
      ASSERT_TRUE(p.WaitUntil([&] { return p.StatusText() == "Remove cards"; }, "removal prompt"));
      ASSERT_EQ(p.Commands("SPLIT 13").size(), starts + 1);
      ASSERT_EQ(p.Text(IDD_PAGE_SPLIT, IDC_SPLIT_POCKET_2), "REMOVE");

      p.Machine().ScriptReplies("SPLIT", {termsim::Reply::Coded("20 Illegal command")});
      const std::size_t sent = p.Commands("SPLIT").size();
      p.ExpectBox({"Tavelon", box});
      p.Click(IDD_PAGE_SPLIT, button);
      ASSERT_TRUE(p.WaitUntil([&] { return p.Commands("SPLIT").size() == sent + 1; }, "command refused"));
      EXPECT_EQ(p.Commands("SPLIT").back(), command);
      ExpectIdleAfterRefusal(p, "illigal communication with machine");
      EXPECT_TRUE(LogHasWarning(p, std::string("Command ") + command +
                                       " failed: the machine answered \"20 Illegal command\""))
          << p.LogText();
    }
    EXPECT_EQ(p.Boxes().size(), 2u);

    // The machine's button now starts a split; the machine jams in it.
    p.Machine().ScriptReplies("STAT", {termsim::Reply::Coded("25 Jam in feeder")});
    p.ExpectBox({"Tavelon", "split failed"});
    p.Machine().PressButton();
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 3; }, "split failed"));
    EXPECT_EQ(p.Commands("SPLIT").back(), "SPLIT 13");
    EXPECT_EQ(p.Commands("SPLIT CONTINUE").size(), 1u) << "the refused one only";
    ExpectIdleAfterRefusal(p, "jam");
    EXPECT_TRUE(LogHasWarning(p, "Command STAT failed: the machine answered \"25 Jam in feeder\"")) << p.LogText();
  });
}

}  // namespace
}  // namespace program_test
