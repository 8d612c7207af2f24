// The real program and the command-line simulated machine as separate processes on a
// private Xvfb, driven with xdotool as an operator would: the sample file loaded through
// the file dialog, two deals dealt (the machine's record of SORT commands checked), a
// second start that only brings the first instance forward, and "-close", which ends it.
// A screenshot of each page is kept in the build folder (program_<page>.ppm, and .png
// when ImageMagick's convert is there).
#include <filesystem>

#include "app/resources/resource.h"
#include "gui/program/sample_deals.h"
#include "program_fixture.h"

namespace program_e2e {
namespace {

using program_test::PocketString;
using program_test::ReadDeals;

class ProgramE2eTest : public ProgramFixture {};

TEST_F(ProgramE2eTest, DealsTwoDealsThenASecondStartDefersAndCloseEndsIt) {
  const std::string sample = std::string(TAVELON_SOURCE_DIR) + "/app/samples/sample.bri";
  const std::vector<program_test::SampleDeal> deals = ReadDeals(sample);
  ASSERT_GE(deals.size(), 2u);

  StartWithMachine();
  if (HasFatalFailure()) return;
  Settle();
  Screenshot("start");

  Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
  Settle();
  Screenshot("parameters");

  // The sample file through the file dialog: its focus starts on the file list.
  Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
  Settle();
  Click(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_LOAD_FILE);
  ASSERT_TRUE(PollUntil([&] { return !Xdotool({"search", "--name", "^Open$"}).empty(); }, 10000));
  Settle(200);
  Xdotool({"key", "Tab"});
  Xdotool({"type", "--delay", "5", sample});
  Xdotool({"key", "Return"});
  ASSERT_TRUE(PollUntil([&] { return ProgramLog().find("contains 3 deals") != std::string::npos; }, 10000));
  Settle();
  Screenshot("card_distribution");

  Click(IDD_MAIN_DIALOG, IDC_MAIN_DEAL_MENU);
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "BARCODE").empty(); }, 10000));
  Settle();
  Screenshot("deal_menu");

  // Two deals: each sorted once the machine has answered STAT with done (after two busy).
  for (std::size_t deal = 1; deal <= 2; ++deal) {
    Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(PollUntil([&] { return StartingWith(MachineLines(), "SORT").size() == deal; }, 10000))
        << "deal " << deal;
    ASSERT_TRUE(PollUntil(
        [&] {
          std::vector<std::string> lines = MachineLines();
          std::size_t after_sort = 0;
          for (const std::string& l : lines) after_sort = l.rfind("SORT", 0) == 0 ? 0 : after_sort + (l == "STAT");
          return after_sort >= 3;
        },
        10000))
        << "deal " << deal;
    Settle();
  }
  Screenshot("deal_menu_dealt");
  EXPECT_EQ(StartingWith(MachineLines(), "SORT"),
            (std::vector<std::string>{"SORT " + PocketString(deals[0], 0), "SORT " + PocketString(deals[1], 0)}));

  Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
  Settle();
  Screenshot("split");
  Click(IDD_MAIN_DIALOG, IDC_MAIN_SERVICE);
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "SERVICEINFO").empty(); }, 10000));
  Settle();
  Screenshot("service");
  Click(IDD_MAIN_DIALOG, IDC_MAIN_ABOUT);
  ASSERT_TRUE(PollUntil([&] { return !StartingWith(MachineLines(), "FIRMWARE").empty(); }, 10000));
  Settle();
  Screenshot("about");

  // A second start finds the first instance, brings it in front of a window laid over it
  // and ends.
  {
    Display* display = XOpenDisplay(DisplayName().c_str());
    ASSERT_NE(display, nullptr);
    Window cover = XCreateSimpleWindow(display, DefaultRootWindow(display), m_origin.x, m_origin.y,
                                       static_cast<unsigned>(m_size.cx), static_cast<unsigned>(m_size.cy), 0, 0, 0);
    XMapRaised(display, cover);
    XSync(display, False);
    Window program_window = std::stoul(m_window);
    EXPECT_FALSE(StandsAbove(display, program_window, cover));
    Process second(Program({}, m_scratch / "second.txt"));
    int code = -1;
    ASSERT_TRUE(second.WaitEnded(10000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(PollUntil([&] { return StandsAbove(display, program_window, cover); }, 5000));
    XDestroyWindow(display, cover);
    XCloseDisplay(display);
  }
  EXPECT_FALSE(m_program->Ended());
  EXPECT_EQ(Lines(Xdotool({"search", "--name", "^Tavelon"})).size(), 1u);

  // "-close" ends the first instance as its close box would.
  CloseProgram(*m_program);
  // Closing saved the shown page's settings among the others.
  EXPECT_FALSE(std::filesystem::is_empty(m_scratch / "settings"));
}

}  // namespace
}  // namespace program_e2e
