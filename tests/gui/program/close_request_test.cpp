// "-close" from a second start while a page has a box or file dialog open: the page stays
// shown under it until the operator answers, and the program then closes with the answer
// applied and saved.
#include <stdlib.h>

#include <functional>

#include "platform/afx/filedialog/file_chooser_builtin.h"
#include "platform/display/headless.h"
#include "scenario_steps.h"

namespace program_test {
namespace {

// The program's own file chooser, shown rather than answered from a script.
void ShowBuiltinChooser(Program& p) {
  ::setenv("TAVELON_FILE_CHOOSER", "builtin", 1);
  p.OnProgramThread([] { platform::display::headless::ShowFileDialogs(true); });
}

// The active window when it is a dialog titled title, else null.
HWND ActiveDialog(Program& p, const std::string& title) {
  HWND found = nullptr;
  p.OnProgramThread([&] {
    HWND active = GetActiveWindow();
    char text[64] = {};
    if (active) GetWindowTextA(active, text, sizeof text);
    if (active && title == text) found = active;
  });
  return found;
}

struct Case {
  const char* what;
  ProgramOptions options;
  UINT page;
  // Opens the box or file dialog on the page shown.
  std::function<void(Program&)> open;
  // The operator's answer.
  std::function<void(Program&)> answer;
  // What the settings hold once the program has ended.
  std::function<void(Program&)> check;
};

TEST(ProgramCloseRequest, WaitsForTheOpenBoxThenClosesWithItsAnswerApplied) {
  const std::string sample = SamplePath("sample.bri");
  ProgramOptions failing_sort;
  failing_sort.dealer = [](termsim::DealerState& s) { s.next_sort_error = "14 S10 already read in pocket 2"; };
  const std::vector<Case> cases = {
      {"the parameters page's question, a box of the window system", {}, IDD_PAGE_PARAMETERS,
       [](Program& p) {
         VisitParameters(p);
         p.ClickItem(IDD_PAGE_PARAMETERS, IDC_PARAM_CARD_BARCODE, 1);  // 5_BAR
         p.Click(IDD_PAGE_PARAMETERS, IDC_PARAM_STOPCARD);
         ExpectedBox box{"Please confirm", "Are you sure ?", IDOK};
         box.held = true;
         p.ExpectBox(box);
         p.Click(IDD_PAGE_PARAMETERS, IDC_PARAM_USE_DEFAULTS);
         ASSERT_TRUE(p.WaitUntil([&] { return !p.Boxes().empty(); }, "the question asked"));
       },
       [](Program& p) { p.AnswerHeldBoxes(); },
       [](Program& p) {
         EXPECT_EQ(p.SettingNumber("Parameters", "CardBarcode"), 0u) << "the defaults' 7_BAR";
         EXPECT_EQ(p.SettingNumber("Parameters", "stopcard"), 0u);
       }},
      {"the deal menu's failed sort, an application box", failing_sort, IDD_PAGE_DEAL_MENU,
       [](Program& p) {
         ASSERT_TRUE(ReadyToDeal(p));
         ExpectedBox box{"Tavelon", "Sort failed"};
         box.held = true;
         p.ExpectBox(box);
         p.Click(IDD_PAGE_DEAL_MENU, IDC_DEAL_START);
         ASSERT_TRUE(p.WaitUntil([&] { return !p.Boxes().empty(); }, "the failure shown"));
       },
       [](Program& p) { p.AnswerHeldBoxes(); },
       [](Program& p) { EXPECT_EQ(p.SettingString("DealMenu", "NumberOfCopies"), "1"); }},
      {"the card-distribution page's file chooser", {}, IDD_PAGE_CARD_DISTRIBUTION,
       [](Program& p) {
         p.Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
         ShowBuiltinChooser(p);
         p.Click(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_LOAD_FILE);
         ASSERT_TRUE(p.WaitUntil([&] { return ActiveDialog(p, "Open") != nullptr; }, "the chooser shown"));
       },
       [&](Program& p) {
         HWND chooser = ActiveDialog(p, "Open");
         ASSERT_NE(chooser, nullptr);
         p.OnProgramThread([&] {
           SetDlgItemTextA(chooser, platform::afx::kChooserName, sample.c_str());
           PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
         });
       },
       [&](Program& p) { EXPECT_EQ(p.SettingString("CardDistribution", "Filename"), sample); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunScenario(c.options, [&](Program& p) {
      ASSERT_TRUE(WaitForMachine(p));
      c.open(p);
      ASSERT_EQ(SecondStart(p, {"-close"}), 0);
      p.Advance(1000);  // the request is served meanwhile
      EXPECT_NE(p.LogText().find("Closing once the open box is answered"), std::string::npos);
      EXPECT_TRUE(p.Running());
      EXPECT_TRUE(p.PageShown(c.page)) << "the page stays under the open box";
      c.answer(p);
      ASSERT_TRUE(p.WaitUntil([&] { return !p.Running(); }, "the program closed"));
      c.check(p);
    });
  }
}

}  // namespace
}  // namespace program_test
