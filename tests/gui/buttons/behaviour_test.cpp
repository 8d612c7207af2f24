// The button's other behaviour: becoming owner-drawn, the setters' checks, hover tracking,
// the split drop part and its menu, the hyperlink look, bitmap scaling and the shared
// gradient library.
#include "buttons_fixture.h"
#include "platform/display/headless.h"
#include "platform/kernel/modules.h"
#include "support/log_capture.h"

namespace buttons_test {
namespace {

using BehaviourTest = ButtonsTest;

// Colour every pixel of a flat hot button with no text must have; Render erases with COLOR_BTNFACE
// before the button draws.
constexpr COLORREF kFace = RGB(212, 208, 200);

// Reorders a COLORREF, which keeps red in its low byte, into the 0x00RRGGBB layout of Picture
// pixels: RGB(212, 208, 200) becomes 0xD4D0C8.
std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(BehaviourTest, SubclassingMakesTheItemOwnerDrawnAndRemembersItHadAKind) {
  ProbeButton& had_kind = Attach(0);
  ProbeButton& plain = Attach(kButtons - 1);
  EXPECT_EQ(had_kind.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(plain.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  // Item 0 was created as BS_DEFPUSHBUTTON and the last item as BS_PUSHBUTTON, so only the first
  // reports a remembered default style, although both now read BS_OWNERDRAW.
  EXPECT_TRUE(had_kind.DefaultStyle());
  EXPECT_FALSE(plain.DefaultStyle());
  EXPECT_EQ(had_kind.GetType(), FooButton::kPush);
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(BehaviourTest, TypesSetTheirFlagsAndInvalidValuesAssertAndClearThem) {
  struct Case {
    UINT type;
    const char* flags;
  };
  // Expected strings follow the fixed order in which ProbeButton::Flags appends names; the
  // check-push and radio types add no flag beyond hot and text.
  const Case cases[] = {
      {FooButton::kFrameless, "frameless text"}, {FooButton::kHotPush, "hot text"},
      {FooButton::kHotDropArrow, "hot arrow text"}, {FooButton::kSplit, "split text"},
      {FooButton::kHotSplit, "hot split text"}, {FooButton::kHotCheckPush, "hot text"},
      {FooButton::kHyperlink, "hyperlink text"}, {FooButton::kRadio, "text"},
  };
  ProbeButton& b = Attach(0);
  // One button goes through every case, so each SetType must also clear flags left by the type
  // before it: "arrow" from kHotDropArrow must be gone under kSplit.
  for (const Case& c : cases) {
    b.SetType(c.type);
    EXPECT_EQ(b.Flags(), c.flags) << c.type;
    EXPECT_EQ(b.GetType(), c.type);
  }
  // 12 is refused: the assertion count becomes 1, and the type and flags stay as kRadio set them.
  b.SetType(12);
  EXPECT_EQ(Assertions(), 1);
  EXPECT_EQ(b.GetType(), FooButton::kRadio);
  EXPECT_EQ(b.Flags(), "text");
  // 4 is refused as a text style, raising the count to 2 and dropping the text flag.
  b.SetTextStyle(4);
  EXPECT_EQ(Assertions(), 2);
  EXPECT_EQ(b.Flags(), "");  // no text until a valid style is set
}

TEST_F(BehaviourTest, HotButtonsShowAFrameOnlyWhileTheMouseIsOver) {
  ProbeButton& b = Attach(0);
  b.SetType(FooButton::kHotPush);
  b.SetTextStyle(FooButton::kNoText);
  Picture flat = Render(b, 0);
  // ASSERT_EQ stops at the first pixel that differs instead of reporting every pixel of the
  // picture.
  for (std::uint32_t p : flat.rgb) ASSERT_EQ(p, Rgb(kFace));

  ClickAt(Dialog(), {300, 150});  // the mouse starts off the button
  // A client point inside the default 48 x 20 button, turned into screen coordinates for the
  // headless mouse; Pump delivers the move so hover tracking can run.
  CPoint over(10, 10);
  b.ClientToScreen(&over);
  platform::display::headless::MouseMove(over);
  Pump();
  EXPECT_TRUE(b.Hovering());
  Picture hot = Render(b, 0);
  // A raised frame: highlight at the top-left pixel, shadow at the bottom-right one.
  EXPECT_EQ(hot.At(0, 0), Rgb(GetSysColor(COLOR_3DHILIGHT)));
  EXPECT_EQ(hot.At(hot.width - 1, hot.height - 1), Rgb(GetSysColor(COLOR_3DSHADOW)));

  CPoint away(300, 150);
  Dialog().ClientToScreen(&away);
  platform::display::headless::MouseMove(away);
  Pump();
  EXPECT_FALSE(b.Hovering());
  // Leaving must restore the exact flat drawing, not just clear the hover flag.
  EXPECT_EQ(Render(b, 0), flat);
}

TEST_F(BehaviourTest, PressingTheSplitDropPartMarksItUntilRelease) {
  ProbeButton& b = Attach(0, 60, 20);
  b.SetType(FooButton::kSplit);
  // On this 60-pixel-wide button x = 55 lands in the split drop part near the right edge, and x =
  // 10 lands in the body.
  CPoint drop(55, 10), body(10, 10);
  b.ClientToScreen(&drop);
  b.ClientToScreen(&body);
  platform::display::headless::MouseMove(drop);
  platform::display::headless::MouseDown(drop);
  Pump();
  EXPECT_TRUE(b.DropPressed());
  // ReleaseDropPart clears the mark while the mouse is still down, before the release arrives.
  b.ReleaseDropPart();
  EXPECT_FALSE(b.DropPressed());
  platform::display::headless::MouseUp(drop);
  Pump();
  platform::display::headless::MouseMove(body);
  platform::display::headless::MouseDown(body);
  Pump();
  // A press on the body never marks the drop part.
  EXPECT_FALSE(b.DropPressed());
  platform::display::headless::MouseUp(body);
  Pump();
}

TEST_F(BehaviourTest, TheDropMenuOpensBelowTheButtonForItsParent) {
  ProbeButton& b = Attach(0);
  b.SetType(FooButton::kDropArrow);
  // With no menu nothing is tracked and the result is 0.
  EXPECT_EQ(b.TrackDropMenu(nullptr), 0u);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 501, "One");
  menu.AppendMenu(MF_STRING, 502, "Two");
  POINT shown_at{};
  HWND owner = nullptr;
  UINT flags = 0;
  // The lambda records what TrackDropMenu asks for and picks command 502, which TrackDropMenu must
  // return unchanged.
  platform::afx::SetMenuTracker([&](const CMenu&, UINT f, POINT at, HWND o) -> UINT_PTR {
    flags = f;
    shown_at = at;
    owner = o;
    return 502;
  });
  EXPECT_EQ(b.TrackDropMenu(&menu), 502u);
  CRect window;
  b.GetWindowRect(&window);
  // The menu is anchored at the button's bottom-left corner in screen coordinates.
  EXPECT_EQ(shown_at.x, window.left);
  EXPECT_EQ(shown_at.y, window.bottom);
  EXPECT_EQ(owner, Dialog().m_hWnd);
  // TPM_RETURNCMD makes the chosen command the return value rather than a WM_COMMAND message.
  EXPECT_EQ(flags, TPM_RIGHTBUTTON | TPM_RETURNCMD);
  // A tracker returning 0, as for a dismissed menu, makes TrackDropMenu return 0 too; TearDown
  // puts the default tracker back.
  platform::afx::SetMenuTracker([](const CMenu&, UINT, POINT, HWND) -> UINT_PTR { return 0; });
  EXPECT_EQ(b.TrackDropMenu(&menu), 0u);
}

TEST_F(BehaviourTest, HyperlinksShowTheHandAndDrawUnderlinedEvenWithoutAFont) {
  ProbeButton& b = Attach(0);
  b.SetType(FooButton::kHyperlink);
  b.SetTextStyle(FooButton::kTextLeft);
  CPoint over(10, 10);
  b.ClientToScreen(&over);
  platform::display::headless::MouseMove(over);
  Pump();
  // Merely moving over a hyperlink sets the hand pointer; no click is needed.
  EXPECT_EQ(platform::display::headless::CurrentCursor(), platform::display::PointerShape::Hand);

  // A button that never got a font draws with the dialog font, underlined, in link blue.
  b.SendMessage(WM_SETFONT, 0, FALSE);
  Picture drawn = Render(b, 0);
  bool blue = false;
  // One pixel of that blue anywhere is enough; where the underline lies is not checked.
  for (std::uint32_t p : drawn.rgb) blue = blue || p == 0x0000E0u;
  EXPECT_TRUE(blue);
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(BehaviourTest, LargeBitmapsShrinkToFitWithOneTraceEntry) {
  // A 40 x 40 bitmap that can need scaling and a 16 x 16 one that fits a 32-pixel button.
  RegisterTestBitmap(811, 40, 40);
  RegisterTestBitmap(812, 16, 16);
  struct Case {
    WORD bitmap;
    int size;
    std::vector<std::string> traces;
  };
  const Case cases[] = {
      {811, 32, {"811 remapped 0.600000\n"}},
      {812, 32, {}},
      {811, 8, {}},  // no room to scale into: drawn as it is
      {0, 32, {}},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets its own item, 0 to 3, so no bitmap left by an earlier case is drawn.
    ProbeButton& b = Attach(i++, c.size, c.size);
    b.SetTextStyle(FooButton::kNoText);
    b.SetBitmap(c.bitmap, RGB(255, 0, 255));
    // Started after SetBitmap so only traces written while drawing are caught; kTraceAsInfo
    // reports them under 'I'.
    test_support::LogCapture log(test_support::LogCapture::kTraceAsInfo);
    Render(b, 0);
    Render(b, ODS_DISABLED);
    std::vector<std::string> traces = log.Messages('I');
    // Each of the two drawings writes its trace again, so a case expecting one entry sees two.
    EXPECT_EQ(traces.size(), c.traces.size() * 2) << c.bitmap << " on " << c.size;
    // Guards the index, so a wrong count fails the check above rather than crashing here.
    if (!c.traces.empty() && !traces.empty()) {
      EXPECT_EQ(traces[0], c.traces[0]);
    }
  }
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(BehaviourTest, TheDisabledBitmapIgnoresColoursLeftInTheDC) {
  RegisterTestBitmap(813, 12, 12);
  // Button i with the 12 x 12 bitmap, masked by magenta, gradient on or off, drawn disabled.
  auto draw = [&](int i, bool gradient) {
    ProbeButton& b = Attach(i);
    b.SetTextStyle(FooButton::kNoText);
    b.SetBitmap(813, RGB(255, 0, 255));
    b.SetGradient(gradient);
    return Render(b, ODS_DISABLED);
  };
  Picture plain = draw(0, false);
  // Without the library the gradient is drawn in bands, which leave their colour as the
  // DC's background colour.
  DestroyButtons();
  platform::kernel::RemoveBuiltinModule("msimg32.dll");
  Picture with_bands = draw(1, true);
  DestroyButtons();
  // Brings the built-in library back for the tests that follow.
  platform::kernel::ResetBuiltinModules();
  // The emboss shows in the highlight and shadow colours only, as without the gradient.
  const CRect place(18, 4, 30, 16);
  int differences = 0;
  for (int y = place.top; y < place.bottom; ++y) {
    for (int x = place.left; x < place.right; ++x) differences += with_bands.At(x, y) != plain.At(x, y);
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(BehaviourTest, WithoutTheLibraryTheGradientIsDrawnInBands) {
  ProbeButton& b = Attach(0, 48, 40);
  b.SetTextStyle(FooButton::kNoText);
  b.SetGradient(true);
  Picture smooth = Render(b, 0);

  DestroyButtons();  // the last button frees the library: the next one finds it missing
  platform::kernel::RemoveBuiltinModule("msimg32.dll");
  ProbeButton& banded = Attach(1, 48, 40);
  banded.SetTextStyle(FooButton::kNoText);
  banded.SetGradient(true);
  Picture bands = Render(banded, 0);
  DestroyButtons();
  platform::kernel::ResetBuiltinModules();
  // The face is 37 rows high, cut into 255 bands of 37/255 rows; band i has the channels
  // first + truncate((second - first) * i / 255).
  const float step = 37 / 255.0f;
  for (int row : {1, 5, 20, 30}) {
    int i = 0;
    while (static_cast<int>((i + 1) * step) <= row - 1) ++i;
    // Red and green share the same ends, 255 and 200, so the expected pixel repeats red for green.
    std::uint32_t red = 255 + static_cast<int>((200 - 255) * i / 255.0);
    std::uint32_t blue = 255 + static_cast<int>((216 - 255) * i / 255.0);
    EXPECT_EQ(bands.At(10, row), red << 16 | red << 8 | blue) << "row " << row;
  }
  EXPECT_NE(bands, smooth);  // with the library the face is one smooth fill
  EXPECT_EQ(Assertions(), 0);
}

TEST_F(BehaviourTest, TheLastButtonFreesTheLibraryAndTheNextLoadsItAgain) {
  Attach(0);
  Attach(1);
  // Two buttons hold the library between them.
  EXPECT_NE(GetModuleHandleA("msimg32.dll"), nullptr);
  DestroyButtons();
  // Destroying both unloads it, so its use is counted across buttons and dropped with the last
  // one.
  EXPECT_EQ(GetModuleHandleA("msimg32.dll"), nullptr);
  // A new button after that loads it again.
  Attach(2).SetType(FooButton::kCheckPush);
  EXPECT_NE(GetModuleHandleA("msimg32.dll"), nullptr);
  // The groups went with the last button: a new group starts empty.
  Button(2).AddToGroup("abe");
  // Grouping and checking after every earlier member was destroyed must raise no assertion.
  Button(2).SetCheck(true);
  EXPECT_EQ(Assertions(), 0);
}

TEST(ModulesTest, BuiltInLibrariesAnswerByNameAndCountTheirUses) {
  ::platform::kernel::ResetBuiltinModules();
  HMODULE first = LoadLibraryA("msimg32.dll");
  ASSERT_NE(first, nullptr);
  // The name matches regardless of case and without the .dll extension, and this second load
  // returns the same handle.
  EXPECT_EQ(LoadLibraryA("MSIMG32"), first);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(first, "GradientFill")), reinterpret_cast<void*>(&::GradientFill));
  // A name the built-in module does not provide gives null and ERROR_PROC_NOT_FOUND.
  EXPECT_EQ(GetProcAddress(first, "AlphaBlend"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // Two loads need two frees; the third finds the count already at zero and fails.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_FALSE(FreeLibrary(first));
  // Once fully freed, the handle answers nothing and reports ERROR_INVALID_HANDLE.
  EXPECT_EQ(GetProcAddress(first, "GradientFill"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A new load gets a new handle; the old one stays dead.
  HMODULE second = LoadLibraryA("msimg32.dll");
  EXPECT_NE(second, first);
  // Freed so no load stays counted after the test.
  FreeLibrary(second);
  // Only built-in libraries load; any other name reports ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(LoadLibraryA("uxtheme.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

}  // namespace
}  // namespace buttons_test
