// Switching pages leaves nothing of the page that was shown on the screen: a control that
// had the focus repaints as it loses it to the navigation button, and that paint must not
// land on the page shown next (nor below it, where the deal menu reaches further down).
#include <cstdint>
#include <vector>

#include "platform/display/headless.h"
#include "scenario_steps.h"

namespace program_test {
namespace {

// The main window as the screen shows it now, and as a full repaint of it would.
struct Shown {
  std::vector<std::uint32_t> now;
  std::vector<std::uint32_t> repainted;
};

Shown Compare(Program& p) {
  Shown shown;
  HWND main = p.Window(IDD_MAIN_DIALOG);
  p.OnProgramThread([&] {
    RECT r;
    GetWindowRect(main, &r);
    auto capture = [&] {
      const std::vector<std::uint32_t> screen = platform::display::headless::Screen();
      const LONG width = GetSystemMetrics(SM_CXSCREEN);
      std::vector<std::uint32_t> pixels;
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x) pixels.push_back(screen[static_cast<std::size_t>(y * width + x)]);
      return pixels;
    };
    shown.now = capture();
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    shown.repainted = capture();
  });
  return shown;
}

int Differing(const Shown& shown) {
  int count = 0;
  for (std::size_t i = 0; i < shown.now.size() && i < shown.repainted.size(); ++i)
    count += shown.now[i] != shown.repainted[i];
  return count;
}

TEST(ProgramPages, AFocusedControlLeavesNothingOnThePageShownNext) {
  RunScenario({}, [](Program& p) {
    ASSERT_TRUE(ReadyToDeal(p));
    DealNext(p);
    ASSERT_EQ(p.FocusId(), IDC_DEAL_START) << "the Next button has the focus after a deal";
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_SPLIT);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_SPLIT); }, "split page shown"));
    p.Advance(100);
    EXPECT_EQ(Differing(Compare(p)), 0) << "pixels of the deal menu's Next button stayed on the screen";

    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_CARD_DISTRIBUTION);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_CARD_DISTRIBUTION); }, "card distribution shown"));
    p.Click(IDD_PAGE_CARD_DISTRIBUTION, IDC_CARDS_NUMBER_OF_DEALS);
    ASSERT_EQ(p.FocusId(), IDC_CARDS_NUMBER_OF_DEALS);
    p.Click(IDD_MAIN_DIALOG, IDC_MAIN_PARAMETERS);
    ASSERT_TRUE(p.WaitUntil([&] { return p.PageShown(IDD_PAGE_PARAMETERS); }, "parameters shown"));
    p.Advance(100);
    EXPECT_EQ(Differing(Compare(p)), 0) << "pixels of the number-of-deals field stayed over the parameters page";
  });
}

}  // namespace
}  // namespace program_test
