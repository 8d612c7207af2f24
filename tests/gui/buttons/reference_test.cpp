// Every button type in every state (normal, hot, pushed, checked, disabled, focused),
// drawn side by side and compared with the reference images in ref/. After an intended
// change to the drawing, TAVELON_REGENERATE_REFS=1 rewrites the references; look at them
// before committing. A mismatch leaves the drawing as <name>.actual.png in the test's
// working directory.
#include <cstdlib>

#include "buttons_fixture.h"
#include "platform/display/headless.h"

namespace buttons_test {
namespace {

// Resource ids, registered at 12 x 12 and 40 x 40 when the test runs.
constexpr WORD kSmallBitmap = 801;
constexpr WORD kLargeBitmap = 802;

struct Case {
  const char* name;
  UINT type;
  UINT text_style;
  WORD bitmap;
};

// Each name is both the reference file under ref/ and the SCOPED_TRACE label.
const Case kCases[] = {
    {"frameless", FooButton::kFrameless, FooButton::kTextCentred, 0},
    {"push", FooButton::kPush, FooButton::kTextCentred, 0},
    {"hot_push", FooButton::kHotPush, FooButton::kTextCentred, 0},
    {"drop_arrow", FooButton::kDropArrow, FooButton::kTextCentred, 0},
    {"hot_drop_arrow", FooButton::kHotDropArrow, FooButton::kTextCentred, 0},
    {"split", FooButton::kSplit, FooButton::kTextCentred, 0},
    {"hot_split", FooButton::kHotSplit, FooButton::kTextCentred, 0},
    {"check_push", FooButton::kCheckPush, FooButton::kTextCentred, 0},
    {"hot_check_push", FooButton::kHotCheckPush, FooButton::kTextCentred, 0},
    {"check_box", FooButton::kCheckBox, FooButton::kTextLeft, 0},
    {"radio", FooButton::kRadio, FooButton::kTextLeft, 0},
    {"hyperlink", FooButton::kHyperlink, FooButton::kTextLeft, 0},
    {"push_left_text", FooButton::kPush, FooButton::kTextLeft, 0},
    {"push_bitmap", FooButton::kPush, FooButton::kNoText, kSmallBitmap},
    {"push_bitmap_text", FooButton::kPush, FooButton::kTextLeft, kSmallBitmap},
    {"push_scaled_bitmap", FooButton::kPush, FooButton::kNoText, kLargeBitmap},
    {"check_box_bitmap", FooButton::kCheckBox, FooButton::kTextLeft, kSmallBitmap},
};

// The states of one button side by side.
Picture Sheet(const std::vector<Picture>& states) {
  // Height comes from the first state; all states come from one button, so they share it, while
  // widths add up.
  Picture sheet{0, states.front().height};
  for (const Picture& p : states) sheet.width += p.width;
  sheet.rgb.resize(static_cast<std::size_t>(sheet.width) * sheet.height);
  // left is where the next state's columns begin.
  int left = 0;
  for (const Picture& p : states) {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) sheet.rgb[static_cast<std::size_t>(y) * sheet.width + left + x] = p.At(x, y);
    left += p.width;
  }
  return sheet;
}

int Differences(const Picture& a, const Picture& b) {
  // -1 for a size mismatch, so it fails the same zero check as differing pixels.
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
  return n;
}

using ReferenceTest = ButtonsTest;

TEST_F(ReferenceTest, EveryTypeInEveryStateMatchesItsReference) {
  RegisterTestBitmap(kSmallBitmap, 12, 12);
  RegisterTestBitmap(kLargeBitmap, 40, 40);
  // Only whether the variable is set counts, not its value.
  const bool regenerate = std::getenv("TAVELON_REGENERATE_REFS") != nullptr;
  // One button serves every case, so each case resets type, text style and bitmap; bitmap 0 leaves
  // it without one.
  ProbeButton& button = Attach(0, 48, 20);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    button.SetType(c.type);
    button.SetTextStyle(c.text_style);
    button.SetBitmap(c.bitmap, RGB(255, 0, 255));
    std::vector<Picture> states;
    // Six states in kStates order give sheets 6 x 48 = 288 pixels wide and 20 high.
    for (State s : kStates) states.push_back(RenderState(button, s));
    Picture sheet = Sheet(states);
    const std::string reference = std::string(BUTTONS_REF_DIR) + "/" + c.name + ".png";
    if (regenerate) {
      ASSERT_TRUE(WritePng(reference, sheet));
      // When regenerating, nothing is compared.
      continue;
    }
    Picture expected;
    ASSERT_TRUE(ReadPng(reference, &expected)) << reference << " is missing; TAVELON_REGENERATE_REFS=1 makes it";
    int differences = Differences(sheet, expected);
    // Written to the working directory, named after the case.
    if (differences != 0) WritePng(std::string(c.name) + ".actual.png", sheet);
    EXPECT_EQ(differences, 0) << "pixels differ from " << reference;
  }
  EXPECT_EQ(Assertions(), 0);
}

// After a real paint, the screen under the button must equal what Render gets from DrawItem.
TEST_F(ReferenceTest, ThePaintedButtonIsItsDrawing) {
  ProbeButton& button = Attach(0, 48, 20);
  button.SetType(FooButton::kSplit);
  // Painting the button and then the dialog, and pumping, leaves the latest drawing on the
  // headless screen.
  button.UpdateWindow();
  Dialog().UpdateWindow();
  Pump();
  Picture drawn = Render(button, 0);
  CRect screen;
  button.GetWindowRect(&screen);
  std::vector<std::uint32_t> desktop = platform::display::headless::Screen();
  int differences = 0;
  for (int y = 0; y < drawn.height; ++y)
    for (int x = 0; x < drawn.width; ++x)
      differences += (platform::display::headless::ScreenPixel(screen.left + x, screen.top + y) & 0xFFFFFFu) != drawn.At(x, y);
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace buttons_test
