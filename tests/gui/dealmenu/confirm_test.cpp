// Reset and the spin steps: asked before they change the position, and applied only when
// no deal started while the question was open.
#include <functional>

#include "app/viewer/deal_viewer.h"
#include "dealmenu_fixture.h"
#include "platform/display/headless.h"

namespace dealmenu_test {
namespace {

namespace headless = platform::display::headless;

// The file holds 4 deals and the range is 1..3. Two deals leave the position at 3, which is why
// the start button reads "Next".
TEST_F(DealMenuTest, ResetAskedAndAnsweredOkGoesBackToTheFirstDeal) {
  ChooseDeals(4, 1, 3);
  SetParameters({.justdealtvisible = 1});
  Page_DealMenu& page = OpenPage();
  DealOne(page);
  DealOne(page);
  headless::ClearMessageBoxes();

  headless::AnswerMessageBox(IDCANCEL);
  Click(page, IDC_DEAL_RESET);
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Next") << "Cancel changes nothing";

  headless::AnswerMessageBox(IDOK);
  Click(page, IDC_DEAL_RESET);
  const auto boxes = headless::ShownMessageBoxes();
  // One box from the cancelled question and one from the question answered OK.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Really want to reset ?");
  EXPECT_EQ(boxes[1].caption, "Warning");
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start");
  EXPECT_FALSE(Enabled(page, IDC_DEAL_RESET));
  EXPECT_STREQ(Text(page, IDC_DEAL_GRID_1_FIRST), "--");
  DealOne(page);
  // After the reset the next deal is deal 1 again, following the 1 and 2 dealt earlier.
  EXPECT_EQ(DealsSorted(0, 4), (std::vector<int>{1, 2, 1}));
}

// While the question is open the operator presses the machine's button, and the deal it
// starts moves the position on; the late answer must not move it again.
TEST_F(DealMenuTest, AnswerGivenAfterTheMachineStartedADealIsDropped) {
  // Each case pairs a way of asking to move the position with the debug line logged when its late
  // answer is dropped.
  struct Case {
    const char* name;
    std::function<void(Page_DealMenu&)> ask;
    const char* dropped;
  };
  const Case cases[] = {
      {"reset", [](Page_DealMenu& page) { Click(page, IDC_DEAL_RESET); },
       "Reset dropped: the dealing moved on meanwhile\n"},
      {"spin right", [](Page_DealMenu& page) { page.SendMessage(WM_DEALVIEWER_SPIN_RIGHT, 0, 0); },
       "Spin dropped: the dealing moved on meanwhile\n"},
  };
  ChooseDeals(4, 1, 4);
  SetParameters({.buttonstart = 1});
  termsim::Machine& machine = StartMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine.ClearRecords();
    Page_DealMenu& page = OpenPage();
    DealOne(page);  // position 2
    // The machine's button starts deal 2 while the page is still at position 2.
    machine.PressButton();
    // The OK is given late, so the button's deal can begin while the question is still open.
    headless::AnswerMessageBox(IDOK, 800);
    c.ask(page);
    // Only the button's deal has run so far; the late answer added nothing.
    ASSERT_EQ(DealsSorted(0, 4), (std::vector<int>{1, 2}));
    // Waits for the button's deal to finish, which enables the copies field again.
    ASSERT_TRUE(RunUntil([&] { return Enabled(page, IDC_DEAL_COPIES); }));
    EXPECT_TRUE(m_log.Has('D', c.dropped));
    DealOne(page);
    EXPECT_EQ(DealsSorted(0, 4), (std::vector<int>{1, 2, 3})) << "no deal repeated or skipped";
    Hide(page);
  }
}

// The range is deals 1..2 with one copy each, so position 2 is the last one.
TEST_F(DealMenuTest, SpinStepsStayInsideTheRangeAndAskOnce) {
  ChooseDeals(4, 1, 2);
  Page_DealMenu& page = OpenPage();
  page.GetDlgItem(IDC_DEAL_COPIES)->SetWindowText("1");
  auto spin = [&](UINT message) { page.SendMessage(message, 0, 0); };

  headless::AnswerMessageBox(IDCANCEL);
  spin(WM_DEALVIEWER_SPIN_RIGHT);
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start") << "Cancel changes nothing";

  headless::AnswerMessageBox(IDOK);
  spin(WM_DEALVIEWER_SPIN_LEFT);  // at the first position: stays
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Start");
  spin(WM_DEALVIEWER_SPIN_RIGHT);
  spin(WM_DEALVIEWER_SPIN_RIGHT);  // past the last position: stays at 2
  EXPECT_STREQ(Text(page, IDC_DEAL_START), "Next");
  const auto boxes = headless::ShownMessageBoxes();
  // The cancelled question and one question answered OK. The later spin steps do not ask again
  // until a deal starts.
  ASSERT_EQ(boxes.size(), 2u) << "asked once until the next deal starts";
  EXPECT_EQ(boxes[0].text, "Beware when adjusting this. This will change starting point. Really want to do it ?");
  EXPECT_EQ(boxes[1].text, "Beware when adjusting this. Really want to do it");

  DealOne(page);
  // The spins left the page at position 2, so the next deal sent is deal 2, the last of the range,
  // which brings the completion box.
  EXPECT_EQ(DealsSorted(0, 4), std::vector<int>{2});
  EXPECT_EQ(BoxTexts().back(), "Done dealing deals");
}

}  // namespace
}  // namespace dealmenu_test
