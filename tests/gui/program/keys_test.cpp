// The keyboard on the program's pages: no key reaches a page the operator cannot see, and
// only the button Enter would press shows the default frame.
#include "scenario_steps.h"

namespace program_test {
namespace {

// The parameters page shown, with the focus tabbed onto one of its controls.
void TabOnParameters(Program& p, int id) {
  ASSERT_TRUE(WaitForMachine(p));
  VisitParameters(p);
  for (int tabs = 0; tabs < 40 && p.FocusId() != id; ++tabs) p.Key(VK_TAB);
  ASSERT_EQ(p.FocusId(), id);
}

// The machine goes while the focus is on a button of the parameters page: the page is
// hidden for the card-distribution page, and Space then opens no chooser for the hidden
// page (whose answer it would lose); the focus is on the shown page's button.
TEST(ProgramKeys, APageHiddenUnderTheFocusLosesTheKeys) {
  RunScenario({}, [](Program& p) {
    TabOnParameters(p, IDC_PARAM_SETUP_DEAL_TOOL);
    if (::testing::Test::HasFatalFailure()) return;
    // What a chooser opened by the hidden page would take.
    p.AnswerFileDialog("/usr/bin/true");
    p.Machine().Unplug();
    ASSERT_TRUE(
        p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution after the loss"));
    p.Key(VK_SPACE);
    p.Advance(200);
    EXPECT_EQ(p.Text(IDD_PAGE_PARAMETERS, IDC_PARAM_DEAL_TOOL), "") << "the hidden page took the key";
    EXPECT_TRUE(p.PageShown(IDD_PAGE_CARD_DISTRIBUTION));
    // On the button of the page shown, where Space changes nothing.
    EXPECT_EQ(p.FocusId(), IDC_MAIN_CARD_DISTRIBUTION);
    bool shown = false;
    p.OnProgramThread([&] { shown = IsWindowVisible(GetFocus()); });
    EXPECT_TRUE(shown);
  });
}

// Whether a push button shows the default frame.
bool Framed(Program& p, In where, int id) {
  bool framed = false;
  HWND button = p.Window(where, id);
  p.OnProgramThread([&] { framed = (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; });
  return framed;
}

// "Use defaults" loses its frame when the focus goes on to a page button; the service
// page's first button, which the focus never reached, shows none beside a focused page
// button.
TEST(ProgramKeys, OnlyTheButtonEnterWouldPressShowsTheDefaultFrame) {
  RunScenario({}, [](Program& p) {
    TabOnParameters(p, IDC_PARAM_USE_DEFAULTS);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(Framed(p, IDD_PAGE_PARAMETERS, IDC_PARAM_USE_DEFAULTS));
    p.Key(VK_TAB);
    EXPECT_EQ(p.FocusId(), IDC_MAIN_PARAMETERS);
    EXPECT_FALSE(Framed(p, IDD_PAGE_PARAMETERS, IDC_PARAM_USE_DEFAULTS));

    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SERVICE);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_SERVICE); }, "service page shown"));
    p.Key(VK_TAB);
    EXPECT_EQ(p.FocusId(), IDC_MAIN_ABOUT);
    EXPECT_FALSE(Framed(p, IDD_PAGE_SERVICE, IDC_SERVICE_TURN_ROLLER));
    EXPECT_FALSE(Framed(p, IDD_PAGE_SERVICE, IDC_SERVICE_EXERCISE));
  });
}

}  // namespace
}  // namespace program_test
