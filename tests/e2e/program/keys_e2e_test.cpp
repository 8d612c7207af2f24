// The keyboard as the operator uses it, through the X server: a held key, which the server
// repeats until it is released.
#include "app/resources/resource.h"
#include "mfcctrls/profile/hklm_profile.h"
#include "program_fixture.h"
#include "support/env_guard.h"

namespace program_e2e {
namespace {

class KeysE2eTest : public ProgramUnderWindowManager {
 protected:
  // Settings as the program stores them, written before it starts: the sample file of
  // three deals, all of them to deal.
  void StoreDealFile() {
    test_support::EnvGuard env;
    env.Set("TAVELON_REGISTRY_DIR", m_scratch / "settings");
    CHklmProfile profile;
    profile.SetRegistryKey("Tavelon");
    profile.SetProfileName("Tavelon");
    const std::string sample = std::string(TAVELON_SOURCE_DIR) + "/app/samples/sample.bri";
    ASSERT_TRUE(profile.WriteProfileString("CardDistribution", "Filename", sample.c_str()));
    ASSERT_TRUE(profile.WriteProfileInt("CardDistribution", "StartDeal", 1));
    ASSERT_TRUE(profile.WriteProfileInt("CardDistribution", "NumberOfDeal", 3));
    ASSERT_TRUE(profile.WriteProfileInt("Parameters", "buttonstart", 1));
  }

  // Gives a button the focus as a press of the mouse does, but without clicking it: the
  // pointer leaves the button before it is released.
  void FocusWithoutClick(UINT dialog, int id) {
    POINT c = m_layout.Centre(dialog, id);
    ASSERT_GE(c.x, 0) << "no control " << id << " in dialog " << dialog;
    Xdotool({"mousemove", std::to_string(m_origin.x + c.x), std::to_string(m_origin.y + c.y), "mousedown", "1"});
    Settle(100);
    Xdotool({"mousemove", std::to_string(m_origin.x + m_size.cx - 5), std::to_string(m_origin.y + 5), "mouseup", "1"});
  }
};

// Space held on Start for a second, long enough for the server to repeat it many times:
// the deal starts once, when the key is released, and not while it is held.
TEST_P(KeysE2eTest, SpaceHeldOnStartDealsOneDealOnRelease) {
  StoreDealFile();
  StartWithMachine();
  if (HasFatalFailure()) return;
  Settle();
  Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "BARCODE").empty(); }, 10000));
  Settle();
  FocusWithoutClick(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
  Settle(200);
  ASSERT_TRUE(StartingWith(MachineLines(), "SORT").empty()) << "focusing Start dealt";

  Xdotool({"keydown", "space"});
  Settle(1000);
  const std::size_t while_held = StartingWith(MachineLines(), "SORT").size();
  Xdotool({"keyup", "space"});
  EXPECT_EQ(while_held, 0u) << "dealt while Space was held";
  EXPECT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "SORT").empty(); }, 10000)) << "the release deals";
  Settle(500);
  EXPECT_EQ(StartingWith(MachineLines(), "SORT").size(), 1u);
}

PROGRAM_TEST_UNDER_EACH_WINDOW_MANAGER(KeysE2eTest);

}  // namespace
}  // namespace program_e2e
