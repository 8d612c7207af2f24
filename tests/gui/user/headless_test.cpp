// The headless desktop: what it shows of top-level windows, and its scripted answers for
// file dialogs.
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

class HeadlessTest : public UserTest {};

TEST_F(HeadlessTest, TopLevelWindowsAppearInStackingOrderWithTheirTitles) {
  HWND first = MakeTop(10, 10, 50, 50);
  HWND second = MakeTop(20, 20, 50, 50);
  SetWindowTextA(first, "Card Dealer");
  // TopLevels lists windows from bottom to top, so the window made last is the back entry, and the
  // two mapping calls must lead back to the same window.
  std::vector<headless::TopLevelState> tops = headless::TopLevels();
  ASSERT_GE(tops.size(), 2u);
  EXPECT_EQ(tops.back().window, platform::user::NativeOfWindow(second));
  EXPECT_EQ(platform::user::WindowOfNative(tops.back().window), second);
  // Activation raises first to the top, so it becomes the back entry and reports the title set
  // above.
  SetActiveWindow(first);
  tops = headless::TopLevels();
  EXPECT_EQ(tops.back().title, "Card Dealer");
  ShowWindow(first, SW_HIDE);
  for (const auto& top : headless::TopLevels()) {
    if (top.window == platform::user::NativeOfWindow(first)) {
      EXPECT_FALSE(top.visible);
    }
  }
  EXPECT_EQ(GetActiveWindow(), second);  // hiding the active window activates the next
}

TEST_F(HeadlessTest, FileDialogsAreAnsweredInOrderAndCancelledWithoutAnAnswer) {
  platform::display::Backend& backend = platform::display::Current();
  // Answers queue in order: a path first, then a cancel.
  headless::AnswerFileDialog(std::string("/tmp/deals.bri"));
  headless::AnswerFileDialog(std::nullopt);
  // The outer optional says whether an answer came; the inner one holds the path, or nothing for a
  // cancel.
  auto first = backend.FileDialogAnswer(false, "Open");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->value_or(""), "/tmp/deals.bri");
  auto second = backend.FileDialogAnswer(false, "Open");
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(second->has_value());
  // With the queue empty the desktop still answers, as a cancel.
  auto unscripted = backend.FileDialogAnswer(true, "Save");
  ASSERT_TRUE(unscripted.has_value());
  EXPECT_FALSE(unscripted->has_value());
  // Asked to, the desktop leaves unscripted dialogs to the real choosers, until reset.
  headless::ShowFileDialogs(true);
  headless::AnswerFileDialog(std::string("/tmp/deals.dup"));
  // value_or(std::nullopt) flattens both layers, so neither a missing answer nor a cancel would
  // equal the path.
  EXPECT_EQ(backend.FileDialogAnswer(false, "Open").value_or(std::nullopt), "/tmp/deals.dup");
  // The queue is empty again, so this dialog gets no answer at all rather than a cancel.
  EXPECT_FALSE(backend.FileDialogAnswer(false, "Open").has_value());
  headless::ResetScript();
  // After the reset, unscripted dialogs are answered as cancels again.
  EXPECT_TRUE(backend.FileDialogAnswer(false, "Open").has_value());
}

}  // namespace
}  // namespace user_test
