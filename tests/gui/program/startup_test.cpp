// Start-up with and without a machine: the watch's first pass decides the page and the
// machine buttons.
#include <set>
#include <string>
#include <vector>

#include "scenario_steps.h"
#include "support/descriptors.h"

namespace program_test {
namespace {

constexpr int kMachineButtons[] = {IDC_MAIN_DEAL_MENU, IDC_MAIN_SPLIT, IDC_MAIN_SERVICE};

TEST(ProgramStartup, MachineFoundKeepsTheStartPage) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(WaitForMachine(p));
    for (int id : kMachineButtons) EXPECT_TRUE(p.Enabled(IDD_MAIN_DIALOG, id)) << id;
    EXPECT_TRUE(p.PageShown(IDD_PAGE_START));
    EXPECT_FALSE(p.PageShown(IDD_PAGE_CARD_DISTRIBUTION));
    EXPECT_EQ(p.Title().rfind("Tavelon", 0), 0u) << p.Title();
  });
}

// Descriptors of the test program before any scenario ran (it may have inherited some).
const std::set<int> g_descriptors_at_start = test_support::OpenDescriptors();

// The log file, the settings, the link to the machine: nothing the running program keeps
// open would go to a program that a library starts.
TEST(ProgramStartup, KeepsNoDescriptorThatAStartedProgramWouldInherit) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    EXPECT_EQ(test_support::InheritableSince(g_descriptors_at_start), std::vector<std::string>{});
  });
}

TEST(ProgramStartup, NoMachineShowsCardDistribution) {
  RunScenario({.machine_plugged = false}, [](Program& p) {
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown"));
    for (int id : kMachineButtons) EXPECT_FALSE(p.Enabled(IDD_MAIN_DIALOG, id)) << id;
    EXPECT_TRUE(p.Checked(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION));
    EXPECT_FALSE(p.PageShown(IDD_PAGE_START));
  });
}

}  // namespace
}  // namespace program_test
