// Unplugging the machine while the deal menu is shown, and plugging it in again.
#include "scenario_steps.h"

#include <string>

#include "platform/clock/clock.h"
#include "support/scratch_dir.h"

namespace program_test {
namespace {

constexpr int kMachineButtons[] = {IDC_MAIN_DEAL_MENU, IDC_MAIN_SPLIT, IDC_MAIN_SERVICE};
// Program time a stalled machine may take to be dropped, at the most.
constexpr DWORD kStalledDropLimitMs = 300000;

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

// A machine that stops reading and answering but stays on the bus (hung, or the simulator
// stopped by SIGSTOP) is dropped once the watch's ping can no longer be sent: what the
// program writes piles up until the connection takes no more (about a minute of pings on
// the simulator's sockets), then the ping fails at its time-out. Writes the program time
// from the stall to the drop into `took`.
void StalledMachineIsDropped(Program& p, const std::string& took, bool polling = false) {
  ASSERT_TRUE(WaitForMachine(p));
  VisitParameters(p);
  if (!polling) {
    // The deal menu shown, polling neither the tray nor the button.
    p.Click(IDD_PAGE_PARAMETERS, IDC_PARAM_BUTTON_START);
    p.Click(IDD_PAGE_PARAMETERS, IDC_PARAM_TRAY_START);
  }
  LoadDealFile(p, SamplePath("sample.bri"));
  ASSERT_TRUE(OpenDealMenu(p));

  const DWORD stalled = GetTickCount();
  p.Machine().Stall(true);
  ASSERT_TRUE(p.WaitUntil([&] { return !p.Connected() && p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); },
                          "the stalled machine dropped", kStalledDropLimitMs));
  test_support::ScratchDir::Write(took, std::to_string(GetTickCount() - stalled));
  for (int id : kMachineButtons) EXPECT_FALSE(p.Enabled(IDD_MAIN_DIALOG, id)) << id;
}

// A ping or command on bulk waits no longer than on HID (the 50 s more of bulk are for
// file transfers), so a stalled bulk machine goes about as soon as a HID one; 50 s more
// for the last ping would double the time.
TEST(ProgramMachineLoss, AStalledMachineIsDroppedAsSoonOnBulkAsOnHid) {
  test_support::ScratchDir results;
  auto dropAfter = [&results](termsim::TransportKind transport, const std::string& name) -> unsigned long {
    ProgramOptions options;
    options.transport = transport;
    RunScenario(options, [&](Program& p) { StalledMachineIsDropped(p, results / name); });
    std::string took = test_support::ScratchDir::Read(results / name);
    return took.empty() ? 0 : std::stoul(took);
  };
  const unsigned long hid = dropAfter(termsim::TransportKind::Hid, "hid");
  const unsigned long bulk = dropAfter(termsim::TransportKind::Bulk, "bulk");
  ASSERT_GT(hid, 0u);
  ASSERT_GT(bulk, 0u);
  EXPECT_LT(bulk, hid * 13 / 10) << "HID " << hid << " ms, bulk " << bulk << " ms";
}

// While the deal menu polls the tray and the button every 20 ms, each poll of the stalled
// machine waits out its time-out and the page's timer is due again as soon as it returns;
// the machine watch still gets its turns and drops the machine.
TEST(ProgramMachineLoss, AStalledMachineIsDroppedWhileTheDealMenuPolls) {
  for (termsim::TransportKind transport : {termsim::TransportKind::Hid, termsim::TransportKind::Bulk}) {
    test_support::ScratchDir results;
    ProgramOptions options;
    options.transport = transport;
    RunScenario(options, [&](Program& p) { StalledMachineIsDropped(p, results / "took", true); });
  }
}

}  // namespace
}  // namespace program_test
