// Unplugging the machine while the deal menu is shown, and plugging it in again.
#include "scenario_steps.h"

namespace program_test {
namespace {

constexpr int kMachineButtons[] = {IDC_MAIN_DEAL_MENU, IDC_MAIN_SPLIT, IDC_MAIN_SERVICE};

void UnplugAndReplug(Program& p) {
  LoadDealFile(p, SamplePath("sample.bri"));
  ASSERT_TRUE(OpenDealMenu(p));
  p.Type(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES, "3");
  ASSERT_TRUE(p.WaitUntil([&] { return p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_INFORMATION) == "A total of 9 deal(s)"; },
                          "copies typed"));

  p.Machine().Unplug();
  ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution after the loss"));
  EXPECT_FALSE(p.PageShown(IDD_PAGE_DEAL_MENU));
  EXPECT_TRUE(p.Checked(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION));
  EXPECT_FALSE(p.Checked(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU));
  for (int id : kMachineButtons) EXPECT_FALSE(p.Enabled(IDD_MAIN_DIALOG, id)) << id;
  // Hiding the deal menu saved its copies.
  EXPECT_EQ(p.SettingString("DealMenu", "NumberOfCopies"), "3");
  EXPECT_NE(p.LogText().find("Device gone"), std::string::npos);

  p.Machine().Replug();
  ASSERT_TRUE(WaitForMachine(p));
  for (int id : kMachineButtons) EXPECT_TRUE(p.Enabled(IDD_MAIN_DIALOG, id)) << id;
  EXPECT_TRUE(p.PageShown(IDD_PAGE_CARD_DISTRIBUTION));

  // The new connection deals as before, with the copies kept.
  ASSERT_TRUE(OpenDealMenu(p));
  EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_COPIES), "3");
  EXPECT_EQ(DealNext(p), "Done sorting this deal");
}

TEST(ProgramMachineLoss, UnplugLeavesTheQuietDealMenuAndReplugEnablesItAgain) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    // Neither the tray nor the machine's button starts a deal: the page does not poll.
    VisitParameters(p);
    p.Click(IDD_PAGE_PARAMETERS, IDC_PARAM_BUTTON_START);
    p.Click(IDD_PAGE_PARAMETERS, IDC_PARAM_TRAY_START);
    EXPECT_FALSE(p.Checked(IDD_PAGE_PARAMETERS, IDC_PARAM_BUTTON_START));
    EXPECT_FALSE(p.Checked(IDD_PAGE_PARAMETERS, IDC_PARAM_TRAY_START));
    UnplugAndReplug(p);
  });
}

// While the deal menu polls the tray and the button, a failed poll of a lost machine must
// end at once: were it to last the page's 20 ms period, the timer would always be due and
// the main dialog's idle handler, which runs the machine watch, would never get a turn.
TEST(ProgramMachineLoss, UnplugLeavesThePollingDealMenu) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    VisitParameters(p);
    UnplugAndReplug(p);
  });
}

}  // namespace
}  // namespace program_test
