// How deals fail and how they start: a card the machine read twice, and a deck placed in
// the tray, which starts a deal only after the tray was seen empty on five polls.
#include "sample_deals.h"
#include "scenario_steps.h"

namespace program_test {
namespace {

TEST(ProgramDealStart, CardReadTwiceFailsTheSortAndOffersTheSameDealAgain) {
  ProgramOptions options;
  options.dealer = [](termsim::DealerState& s) { s.next_sort_error = "14 S10 already read in pocket 2"; };
  RunScenario(options, [](Program& p) {
    const std::vector<SampleDeal> deals = ReadDeals(SamplePath("sample.bri"));
    ASSERT_TRUE(ReadyToDeal(p));
    p.ExpectBox({"Tavelon", "Sort failed"});
    p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Boxes().size() == 1; }, "the failure box"));
    EXPECT_TRUE(p.Boxes().front().framework);
    EXPECT_EQ(p.StatusText(), "two or more identical card detected (10 of Spades)");
    // Idle again with the same deal and copy.
    EXPECT_TRUE(p.WaitUntil([&] { return p.Enabled(IDD_PAGE_DEAL_MENU, IDC_DEAL_START); }, "idle again"));
    EXPECT_EQ(p.Text(IDD_PAGE_DEAL_MENU, IDC_DEAL_START), "Start");
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #1/3");

    EXPECT_EQ(DealNext(p), "Done sorting this deal");
    std::string first = "SORT " + PocketString(deals[0], 0);
    EXPECT_EQ(p.Commands("SORT "), (std::vector<std::string>{first, first}));
    EXPECT_EQ(p.Text(kDealViewer, IDC_VIEWER_TEXT_1), "Deal #2/3");
  });
}

TEST(ProgramDealStart, DeckInTrayStartsOnlyAfterFiveEmptyPolls) {
  ProgramOptions options;
  options.dealer = [](termsim::DealerState& s) { s.deck_in_tray = true; };
  RunScenario(options, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    // A deck lying in the tray from the start deals nothing.
    p.Advance(500);
    EXPECT_TRUE(p.Commands("SORT ").empty());

    auto empty_polls_then_deck = [&](std::size_t polls) {
      p.Machine().SetDeckInTray(false);
      std::size_t from = p.Commands("TRAYSTAT").size();
      p.WaitUntil([&] { return p.Commands("TRAYSTAT").size() >= from + polls; }, "empty tray polls");
      p.Machine().SetDeckInTray(true);
      std::size_t seen = p.Commands("TRAYSTAT").size();
      p.WaitUntil([&] { return p.Commands("TRAYSTAT").size() > seen; }, "the deck seen");
    };
    empty_polls_then_deck(4);
    p.Advance(300);
    EXPECT_TRUE(p.Commands("SORT ").empty()) << "started after four empty polls";

    empty_polls_then_deck(5);
    EXPECT_TRUE(p.WaitUntil([&] { return p.Commands("SORT ").size() == 1; }, "a deal started by the tray"));
    EXPECT_TRUE(p.WaitUntil([&] { return p.StatusText() == "Done sorting this deal"; }, "the deal sorted"));
    // The deck is still in the tray: no second deal without five empty polls first.
    p.Advance(500);
    EXPECT_EQ(p.Commands("SORT ").size(), 1u);
  });
}

TEST(ProgramDealStart, MachineButtonStartsADeal) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    p.Advance(100);
    EXPECT_TRUE(p.Commands("SORT ").empty());
    p.Machine().PressButton();
    EXPECT_TRUE(p.WaitUntil([&] { return p.Commands("SORT ").size() == 1; }, "a deal started by the button"));
  });
}

}  // namespace
}  // namespace program_test
