// Dealing: the deals and copies sent in both deal orders, the pocket strings of the sort
// orders, the machine busy and done, the last deal, and a sort the machine fails.
#include <algorithm>

#include "dealmenu_fixture.h"
#include "platform/display/headless.h"

namespace dealmenu_test {
namespace {

namespace headless = platform::display::headless;

// Per deal order: the deal numbers the machine sorts in sequence, the copy label after each deal,
// and the viewer's announcement of the next deal and copy.
struct OrderCase {
  int dealOrder;
  std::vector<int> deals;
  std::vector<std::string> copies;
  std::vector<std::string> next;
};

class DealOrderTest : public DealMenuTest, public ::testing::WithParamInterface<OrderCase> {};

// Three deals from deal 5 of a 10-deal file, two copies each.
TEST_P(DealOrderTest, WholeRangeIsDealtInOrderThenTheCounterStartsOver) {
  const OrderCase& c = GetParam();
  SetParameters({.dealOrder = c.dealOrder, .sortOrder = 0});
  ChooseDeals(10, 5, 3);
  Page_DealMenu& page = OpenPage();
  page.GetDlgItem(IDC_DEAL_COPIES)->SetWindowText("2");
  EXPECT_STREQ(ViewerText(page, IDC_VIEWER_TEXT_1), "Deal #1/3");
  EXPECT_STREQ(ViewerText(page, IDC_VIEWER_TEXT_3), "Offset 5");
  std::vector<std::string> copies;
  std::vector<std::string> next;
  // Three deals times two copies makes six deals, which covers the range exactly once.
  for (int deal = 0; deal < 6; ++deal) {
    DealOne(page);
    copies.push_back(std::string(Text(page, IDC_DEAL_LARGE_3)));
    next.push_back(std::string(ViewerText(page, IDC_VIEWER_TEXT_1)) + " " + std::string(ViewerText(page, IDC_VIEWER_TEXT_2)));
    // The sixth deal finishes the range, so its status, button text and reset state are checked
    // separately after the loop.
    if (deal < 5) {
      EXPECT_STREQ(Status(), "Done sorting this deal");
      EXPECT_STREQ(Text(page, IDC_DEAL_START), "Next");
      EXPECT_TRUE(Enabled(page, IDC_DEAL_RESET));
    }
  }
  EXPECT_EQ(DealsSorted(0, 10), c.deals);
  EXPECT_EQ(copies, c.copies);
  EXPECT_EQ(next, c.next) << "the viewer announces the deal that comes next";
  EXPECT_STREQ(Status(), "Done sorting all deals");
  const auto boxes = headless::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Done dealing deals");
  EXPECT_EQ(boxes[0].caption, "Congratulations");
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start") << "back at the first position";
  EXPECT_FALSE(Enabled(page, IDC_DEAL_RESET));

  DealOne(page);
  // After a full pass the position starts over, so the next deal sent is the range's first, deal
  // 5.
  EXPECT_EQ(DealsSorted(0, 10).back(), 5) << "the next start deals the range again";
  EXPECT_TRUE(m_machine->Violations().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DealOrderTest,
    ::testing::Values(OrderCase{1,
                                {5, 6, 7, 5, 6, 7},
                                {"Copy #1/2", "Copy #1/2", "Copy #1/2", "Copy #2/2", "Copy #2/2", "Copy #2/2"},
                                {"Deal #2/3 Copy #1/2", "Deal #3/3 Copy #1/2", "Deal #1/3 Copy #2/2",
                                 "Deal #2/3 Copy #2/2", "Deal #3/3 Copy #2/2", "Deal #1/3 Copy #1/2"}},
                      OrderCase{0,
                                {5, 5, 6, 6, 7, 7},
                                {"Copy #1/2", "Copy #2/2", "Copy #1/2", "Copy #2/2", "Copy #1/2", "Copy #2/2"},
                                {"Deal #1/3 Copy #2/2", "Deal #2/3 Copy #1/2", "Deal #2/3 Copy #2/2",
                                 "Deal #3/3 Copy #1/2", "Deal #3/3 Copy #2/2", "Deal #1/3 Copy #1/2"}}),
    [](const auto& info) { return info.param.dealOrder ? std::string("EveryDealThenNextCopy") : std::string("EachDealInARow"); });

TEST_F(DealMenuTest, EachSortOrderSendsItsPocketsAndFillsTheGridByPocket) {
  struct Case {
    int sortOrder;
    // The grid's spade row, left to right, for deal 1 (North holds the spades A..2 rotated
    // by 0: North = codes 1..13 = all spades).
    std::vector<std::string> spadeRow;
  };
  // Orders 0 and 1 both show North in the first column. Order 2 shows North in the fourth column,
  // so the spades appear at the right end.
  const Case cases[] = {
      {0, {"AKQJT98765432", "-", "-", "-"}},  // N E S W
      {1, {"AKQJT98765432", "-", "-", "-"}},  // N E W S
      {2, {"-", "-", "-", "AKQJT98765432"}},  // S W E N
  };
  ChooseDeals(3, 1, 1);
  StartMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sortOrder);
    SetParameters({.sortOrder = c.sortOrder, .justdealtvisible = 1});
    m_machine->ClearRecords();
    Page_DealMenu& page = OpenPage();
    DealOne(page);
    // Exactly one SORT is sent per deal, with the pocket string expected for that sort order.
    const auto sorts = Received("SORT");
    ASSERT_EQ(sorts.size(), 1u);
    EXPECT_EQ(sorts[0], "SORT " + ExpectedPockets(1, c.sortOrder));
    const int firstRows[] = {IDC_DEAL_GRID_1_FIRST, IDC_DEAL_GRID_2_FIRST, IDC_DEAL_GRID_3_FIRST, IDC_DEAL_GRID_4_FIRST};
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(std::string(Text(page, firstRows[column])), c.spadeRow[column]) << "column " << column;
    Hide(page);
  }
  // Under order 0 the first 13 codes, North's spades, all go to pocket 4.
  EXPECT_EQ(ExpectedPockets(1, 0).substr(0, 13), std::string(13, '4')) << "North's spades go to pocket 4";
}

TEST_F(DealMenuTest, GridStaysHiddenUnlessJustDealtIsVisible) {
  ChooseDeals(3, 1, 1);
  SetParameters({.justdealtvisible = 0});
  Page_DealMenu& page = OpenPage();
  DealOne(page);
  // All 16 cells of the third column stay "--" when just-dealt cards are hidden, while the deal
  // counter is still shown.
  for (int id = IDC_DEAL_GRID_3_FIRST; id < IDC_DEAL_GRID_3_FIRST + 16; ++id) EXPECT_STREQ(Text(page, id), "--");
  EXPECT_STREQ(Text(page, IDC_DEAL_LARGE_2), "Deal #1/1");
}

TEST_F(DealMenuTest, BusyMachineIsPolledUntilDoneWithNavigationLeftFree) {
  ChooseDeals(4, 2, 2);
  // The machine answers busy to the first five STAT polls and reports done on the sixth.
  StartMachine().EditDealer([](termsim::DealerState& s) { s.sort_busy_polls = 5; });
  Page_DealMenu& page = OpenPage();
  Click(page, IDC_DEAL_START);
  ASSERT_TRUE(RunUntil([&] { return !Received("SORT").empty(); }));
  EXPECT_TRUE(m_log.Has('I', "Starting sort\n"));
  // While the sort runs, start, reset and copies are disabled, yet the counters already show the
  // deal being sorted.
  EXPECT_FALSE(Enabled(page, IDC_DEAL_START));
  EXPECT_FALSE(Enabled(page, IDC_DEAL_RESET));
  EXPECT_FALSE(Enabled(page, IDC_DEAL_COPIES));
  EXPECT_STREQ(Text(page, IDC_DEAL_LARGE_2), "Deal #1/2");
  EXPECT_STREQ(Text(page, IDC_DEAL_LARGE_3), "Copy #1/1");
  ASSERT_TRUE(RunUntil([&] { return Received("STAT").size() >= 2; }));
  ASSERT_LT(Received("STAT").size(), 6u);
  EXPECT_STREQ(Status(), "busy (busy)");

  // At most one STAT per 100 ms while it sorts.
  const std::size_t polls = Received("STAT").size();
  const DWORD from = GetTickCount();
  Run(300);
  // Over a 300 window of running, the new polls may not exceed one per 100 of elapsed ticks plus
  // one. For example, 300 elapsed allows at most 4.
  EXPECT_LE(Received("STAT").size() - polls, (GetTickCount() - from) / 100 + 1);

  ASSERT_TRUE(RunUntil([&] { return Enabled(page, IDC_DEAL_START); }));
  EXPECT_EQ(Received("STAT").size(), 6u) << "five busy answers, then done";
  EXPECT_STREQ(Status(), "Done sorting this deal");
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Next");
  EXPECT_TRUE(Enabled(page, IDC_DEAL_COPIES));
  EXPECT_FALSE(m_host->locks.empty());
  // Every navigation lock request recorded during the sort must ask for unlocked.
  for (BOOL lock : m_host->locks) EXPECT_FALSE(lock) << "navigation is never locked";
  EXPECT_TRUE(m_log.Messages('W').empty()) << "busy is how a sort runs\n" << m_log.Dump();
}

TEST_F(DealMenuTest, FailedSortNamesTheCardAndOffersTheSameDealAgain) {
  ChooseDeals(4, 1, 3);
  // The machine's error names card 14 as S10. The page turns that into a readable card name in its
  // status text.
  StartMachine().EditDealer([](termsim::DealerState& s) { s.next_sort_error = "14 S10 already read in pocket 2"; });
  Page_DealMenu& page = OpenPage();
  DealOne(page);
  EXPECT_STREQ(Status(), "two or more identical card detected (10 of Spades)");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Sort failed"});
  EXPECT_TRUE(m_log.Has('W', "Command STAT failed: the machine answered \"14 S10 already read in pocket 2\"\n"))
      << m_log.Dump();
  // The counter did not move, so the next deal sends deal 1 again. That makes the sorted list {1,
  // 1}.
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start") << "the counter did not move";
  DealOne(page);
  EXPECT_EQ(DealsSorted(0, 4), (std::vector<int>{1, 1}));
  EXPECT_STREQ(Status(), "Done sorting this deal");
}

TEST_F(DealMenuTest, StatRefusedByAStatusPacketIsLoggedWithItsCodeAndText) {
  ChooseDeals(4, 1, 3);
  termsim::Machine& machine = StartMachine();
  Page_DealMenu& page = OpenPage();
  // STAT is answered by a status packet with code 25 and text "Jam" instead of a coded reply. The
  // log must carry both.
  machine.ScriptReplies("STAT", {termsim::Reply::Bare(25, "Jam")});
  DealOne(page);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Sort failed"});
  EXPECT_TRUE(m_log.Has('W', "Command STAT failed: the machine answered with status 25 \"Jam\"\n")) << m_log.Dump();
}

TEST_F(DealMenuTest, RefusedSortIsReportedAndDealingStartsOver) {
  ChooseDeals(4, 1, 3);
  termsim::Machine& machine = StartMachine();
  Page_DealMenu& page = OpenPage();
  DealOne(page);
  // The second deal's SORT is refused with a coded reply, while the first deal has already
  // succeeded.
  machine.ScriptReplies("SORT", {termsim::Reply::Coded("20 illigal communication with machine")});
  Click(page, IDC_DEAL_START);
  ASSERT_TRUE(RunUntil([&] { return !BoxTexts().empty(); }));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error sending sort command"});
  const std::vector<std::string> sorts = Received("SORT");
  ASSERT_EQ(sorts.size(), 2u);
  // The sort's digits are shortened, so the machine's words fit the entry whole.
  EXPECT_TRUE(m_log.Has('W', "Command " + sorts.back().substr(0, 13) +
                                 "\u2026 failed: the machine answered \"20 illigal communication with machine\"\n"))
      << m_log.Dump();
  const std::size_t polls = Received("STAT").size();
  Run(300);
  EXPECT_EQ(Received("STAT").size(), polls) << "a refused deal is not watched";
  EXPECT_TRUE(Enabled(page, IDC_DEAL_START));
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start") << "the page shows the first deal it will now send";
  DealOne(page);
  // Dealing restarts at deal 1, after 1 and the refused 2, because the refused deal 2 was never
  // counted.
  EXPECT_EQ(DealsSorted(0, 4), (std::vector<int>{1, 2, 1})) << "the refused deal 2 is not counted";
}

TEST_F(DealMenuTest, HidingMidSortStopsPollingAndTheNextShowStartsAtTheFirstDeal) {
  ChooseDeals(4, 1, 3);
  // 1000 busy answers keep the sort running well past the point where the page is hidden.
  StartMachine().EditDealer([](termsim::DealerState& s) { s.sort_busy_polls = 1000; });
  Page_DealMenu& page = OpenPage();
  Click(page, IDC_DEAL_START);
  ASSERT_TRUE(RunUntil([&] { return Received("STAT").size() >= 2; }));
  Hide(page);
  const std::size_t polls = Received("STAT").size();
  // No STAT may be sent after the hide, even though the machine still reports busy.
  Run(500);
  EXPECT_EQ(Received("STAT").size(), polls);
  // The machine is set to finish at once, so the next Show is not held up by the earlier sort.
  m_machine->EditDealer([](termsim::DealerState& s) { s.sort_busy_polls = 0; });
  Show(page);
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start");
  EXPECT_TRUE(Enabled(page, IDC_DEAL_START));
}

}  // namespace
}  // namespace dealmenu_test
