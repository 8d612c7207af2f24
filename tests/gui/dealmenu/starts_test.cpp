// Where a deal may start from: the machine's button, a deck in the tray (only after the
// tray was seen empty five times), and never while the range or the copies are unusable.
#include "dealmenu_fixture.h"
#include "platform/clock/clock.h"

namespace dealmenu_test {
namespace {

using termsim::Reply;

TEST_F(DealMenuTest, DeckInTrayStartsOnlyAfterFiveEmptyPolls) {
  ChooseDeals(4, 1, 4);
  SetParameters({.traystart = 1});
  termsim::Machine& machine = StartMachine();
  // A deck at show time, taken out for four polls only, put back, then out for five.
  std::vector<Reply> tray = {Reply::Coded("40 YES")};
  for (int i = 0; i < 4; ++i) tray.push_back(Reply::Coded("41 NO"));
  tray.push_back(Reply::Coded("40 YES"));
  for (int i = 0; i < 5; ++i) tray.push_back(Reply::Coded("41 NO"));
  tray.push_back(Reply::Coded("40 YES"));
  machine.ScriptReplies("TRAYSTAT", tray);
  OpenPage();
  ASSERT_TRUE(RunUntil([&] { return !Received("SORT").empty(); }));
  const std::vector<std::string> commands = machine.Commands();
  std::size_t traystats = 0;
  for (const std::string& command : commands) {
    if (command.rfind("SORT", 0) == 0) break;
    if (command == "TRAYSTAT") ++traystats;
  }
  EXPECT_EQ(traystats, tray.size()) << "the deal starts at the deck after five empty polls, not earlier";
  EXPECT_EQ(DealsSorted(0, 4), std::vector<int>{1});
}

TEST_F(DealMenuTest, MachineButtonStartsTheNextDeal) {
  ChooseDeals(4, 1, 4);
  SetParameters({.buttonstart = 1});
  termsim::Machine& machine = StartMachine();
  OpenPage();
  Run(300);
  EXPECT_TRUE(Received("SORT").empty());
  EXPECT_FALSE(Received("BUTSTAT").empty());
  machine.PressButton();
  ASSERT_TRUE(RunUntil([&] { return !Received("SORT").empty(); }));
  EXPECT_EQ(DealsSorted(0, 4), std::vector<int>{1});
}

// Every start route is refused while the page cannot deal the range: the machine gets no
// SORT, nothing divides by zero, and nothing beyond the file is sent.
TEST_F(DealMenuTest, StartsAreRefusedUnlessTheRangeFitsTheFile) {
  struct Case {
    const char* name;
    int startDeal;
    int numberOfDeal;
    const char* copies;
    bool deals;
  };
  const Case cases[] = {
      {"range past the file's end", 9, 3, "1", false},
      {"range exactly to the file's end", 8, 3, "1", true},
      {"no copies", 1, 3, "0", false},
      {"copies empty", 1, 3, "", false},
      {"no deals", 1, 0, "1", false},
      {"start deal 0", 0, 3, "1", false},
      {"range unset", -1, -1, "1", false},
      {"start deal far past the file", 2147483647, 2, "1", false},
  };
  ChooseDeals(10, 1, 1);
  SetParameters({.buttonstart = 1, .traystart = 1});
  termsim::Machine& machine = StartMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseRange(c.startDeal, c.numberOfDeal);
    machine.ClearRecords();
    Page_DealMenu& page = OpenPage();
    page.GetDlgItem(IDC_DEAL_COPIES)->SetWindowText(c.copies);
    EXPECT_EQ(Enabled(page, IDC_DEAL_START), c.deals ? TRUE : FALSE);
    if (!c.deals) {
      EXPECT_STREQ(Text(page, IDC_DEAL_INFORMATION), "--");
    }
    // The machine's button, and a deck that counts (the tray was seen empty often enough).
    machine.PressButton();
    Run(200);
    machine.SetDeckInTray(true);
    Run(200);
    machine.SetDeckInTray(false);
    Click(page, IDC_DEAL_START);
    Run(500);
    const std::vector<int> sorted = DealsSorted(0, 10);
    if (c.deals) {
      ASSERT_FALSE(sorted.empty());
      EXPECT_EQ(sorted[0], 8);
    } else {
      EXPECT_TRUE(sorted.empty());
    }
    Hide(page);
    Run(100);  // a deal sent above finishes unwatched
  }
}

TEST_F(DealMenuTest, StatPollingResumesAfterWeeksAndAcrossTheTickWrap) {
  ChooseDeals(4, 1, 2);
  termsim::Machine& machine = StartMachine();
  machine.EditDealer([](termsim::DealerState& s) { s.sort_busy_polls = 4; });
  Page_DealMenu& page = OpenPage();
  DealOne(page);
  // Weeks later, with the tick count just before it wraps, deal across the wrap.
  const DWORD now = GetTickCount();
  platform::clock::Advance(static_cast<std::uint64_t>(0xFFFFFFFFu - now) - 150);
  DealOne(page);
  EXPECT_LT(GetTickCount(), 5000u) << "the deal ran across the wrap";
  EXPECT_EQ(DealsSorted(0, 4), (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace dealmenu_test
