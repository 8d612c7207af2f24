/*
 * Sets up and drives a modeless dialog of owner-drawn buttons on the headless display for the
 * button tests. SetUp switches to the headless display, registers the dialog template, turns
 * assertion reports into a count and creates the ClickRecorder dialog; Attach then subclasses one
 * item as a new ProbeButton and moves it into place. Render draws a button through its own
 * DrawItem into a memory bitmap and reads the pixels back, and RenderState wraps Render, changing
 * hover, check or focus mark for one drawing and restoring it afterwards. TearDown destroys the
 * buttons before the dialog, then leftover windows and queued messages, and resets the menu
 * tracker and headless script. RegisterTestBitmap, WritePng and ReadPng supply bitmap resources
 * and reference image files.
 */
#include "buttons_fixture.h"

#include <png.h>

#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/resources.h"
#include "platform/user/window_system.h"

namespace buttons_test {
namespace {

// Count of assertion reports, zeroed in each SetUp and read through Assertions().
int g_assertions = 0;

// EnumWindows callback for TearDown: destroys each top-level window and returns TRUE so the
// enumeration goes on.
BOOL DestroyEach(HWND hwnd, LPARAM) {
  DestroyWindow(hwnd);
  return TRUE;
}

// Rebuilt in every SetUp: the dialog with kButtons plain button items, ids counting up from
// kFirstButton, which Attach later subclasses.
void RegisterTemplate() {
  platform::user::DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
  t.cx = 300;
  t.cy = 120;
  t.font_face = "MS Shell Dlg";
  t.point_size = 8;
  // x = 5 + 45 * i dialog units puts item 5 at 230, ending at 270, inside the 300-unit-wide
  // template.
  for (int i = 0; i < kButtons; ++i) {
    // The last one is a plain push button; the others had a kind of their own.
    DWORD kind = i == kButtons - 1 ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON;
    t.items.push_back(platform::user::DialogItem{"Button", "Go", kFirstButton + i, kind | WS_TABSTOP | WS_VISIBLE, 0,
                                                 static_cast<short>(5 + 45 * i), 5, 40, 14});
  }
  platform::user::RegisterDialogTemplate(kTemplate, t);
}

}  // namespace

// Each set flag adds its name and a space in a fixed order; the last space is cut, so hot and text
// give "hot text" and no flag gives "".
std::string ProbeButton::Flags() const {
  std::string flags;
  if (m_bFrameless) flags += "frameless ";
  if (m_bHotTracking) flags += "hot ";
  if (m_bDropArrow) flags += "arrow ";
  if (m_bSplitDrop) flags += "split ";
  if (m_bHyperlink) flags += "hyperlink ";
  if (m_bTextShown) flags += "text ";
  if (!flags.empty()) flags.pop_back();
  return flags;
}

// Only BN_CLICKED is recorded. lParam holds the control's window, found only if a wrapper is
// permanently attached; otherwise, or for a wrapper that is not a FooButton, checked is false. The
// check is read as the parent is told, so it shows the state the click left. Base handling still
// runs.
BOOL ClickRecorder::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    auto* button = dynamic_cast<FooButton*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
    clicks.push_back(Click{LOWORD(wParam), button && button->GetCheck()});
  }
  return CDialog::OnCommand(wParam, lParam);
}

void ButtonsTest::SetUp() {
  // The headless display comes first so the dialog and its buttons are created on it.
  platform::display::UseHeadless();
  platform::display::headless::ResetScript();
  RegisterTemplate();
  g_assertions = 0;
  // Every assertion report bumps the counter instead of being shown, so tests can count them.
  platform::afx::SetAssertShower([](const char*, int, const char*) { ++g_assertions; });
  m_dialog = std::make_unique<ClickRecorder>();
  ASSERT_TRUE(m_dialog->Create(kTemplate));
  // Enlarged to 400 x 200 so far points such as (300, 150) still fall on the dialog.
  m_dialog->MoveWindow(0, 0, 400, 200);
  // One empty slot per item; Attach fills them.
  m_buttons.resize(kButtons);
}

void ButtonsTest::TearDown() {
  // Buttons go before the dialog they sit on; then any window still open is destroyed and queued
  // messages are dropped, so the next test starts empty.
  m_buttons.clear();
  m_dialog.reset();
  EnumWindows(DestroyEach, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  // Undoes any tracker a test installed.
  platform::afx::SetMenuTracker(nullptr);
  platform::display::headless::ResetScript();
  platform::afx::FreeTemporaryWrappers();
}

ProbeButton& ButtonsTest::Attach(int i, int width, int height) {
  // An old button in the slot is destroyed when the new one takes its place, before the item is
  // subclassed again.
  auto& slot = m_buttons[static_cast<std::size_t>(i)];
  slot = std::make_unique<ProbeButton>();
  EXPECT_TRUE(slot->SubclassDlgItem(static_cast<UINT>(kFirstButton + i), m_dialog.get()));
  // Pixel position 5 + 60 * i, y = 5; the given size replaces the template's, and Pump handles the
  // resulting messages.
  slot->SetWindowPos(nullptr, 5 + 60 * i, 5, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  return *slot;
}

Picture ButtonsTest::Render(ProbeButton& button, UINT item_state) {
  CRect client;
  button.GetClientRect(&client);
  // Compatible with the screen so colours come back at the display's depth.
  Picture picture{client.Width(), client.Height()};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, picture.width, picture.height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old_bitmap = SelectObject(memory, canvas);
  // Erases as the window system would before drawing, so parts the button leaves alone show
  // COLOR_BTNFACE.
  FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old_font = nullptr;
  // WM_GETFONT gives null for a button with no font; the DC then keeps its default font.
  if (auto font = reinterpret_cast<HFONT>(button.SendMessage(WM_GETFONT))) old_font = SelectObject(memory, font);
  // Item id 0, a full redraw, the caller's state and the whole client rect, drawn into the memory
  // DC.
  DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(button.GetDlgCtrlID()), 0, ODA_DRAWENTIRE, item_state,
                      button.m_hWnd, memory, client, 0};
  button.DrawItem(&item);
  if (old_font) SelectObject(memory, old_font);
  // The canvas is deselected before GetDIBits reads it.
  SelectObject(memory, old_bitmap);

  BITMAPINFO info{};
  // Negative height asks for rows top-down; 32 bits with BI_RGB lays each pixel out as 0x00RRGGBB
  // in a uint32.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB};
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height);
  GetDIBits(memory, canvas, 0, static_cast<UINT>(picture.height), picture.rgb.data(), &info, DIB_RGB_COLORS);
  // Clears the top byte, which carries no colour, so pictures compare by colour alone.
  for (std::uint32_t& p : picture.rgb) p &= 0xFFFFFFu;
  DeleteDC(memory);
  DeleteObject(canvas);
  return picture;
}

Picture ButtonsTest::RenderState(ProbeButton& button, State state) {
  // Each case restores what it changed, so the next state starts from the same button.
  switch (state) {
    case State::Normal: return Render(button, 0);
    case State::Hot: {
      // Sets the hover state directly rather than moving the mouse.
      button.SetHovering(true);
      Picture p = Render(button, 0);
      button.SetHovering(false);
      return p;
    }
    case State::Pushed: return Render(button, ODS_SELECTED);
    case State::Checked: {
      button.SetCheck(true);
      Picture p = Render(button, 0);
      button.SetCheck(false);
      return p;
    }
    case State::Disabled: return Render(button, ODS_DISABLED);
    case State::Focused: {
      UINT mark = button.GetFocusMark();
      // Forces the fullest focus mark for this drawing, then puts the button's own mark back.
      button.SetFocusMark(FooButton::kFocusRectAndDefault);
      Picture p = Render(button, ODS_FOCUS);
      button.SetFocusMark(mark);
      return p;
    }
  }
  // Reached only by a State value outside the listed ones; returns an empty picture.
  return {};
}

void ButtonsTest::ClickAt(CWnd& window, POINT down, POINT up) {
  CPoint a(down), b(up);
  window.ClientToScreen(&a);
  window.ClientToScreen(&b);
  platform::display::headless::MouseMove(a);
  platform::display::headless::MouseDown(a);
  // The mouse moves only when the release point differs, so a release outside happens away from
  // the button.
  if (a != b) platform::display::headless::MouseMove(b);
  platform::display::headless::MouseUp(b);
  // Delivers the button's mouse handling and any BN_CLICKED to the dialog before the caller
  // checks.
  Pump();
}

void ButtonsTest::Pump() { platform::user::PumpPending(); }

int ButtonsTest::Assertions() { return g_assertions; }

void RegisterTestBitmap(WORD id, int width, int height) {
  // Starts all magenta, the mask colour the tests pass to SetBitmap, stored row by row with width
  // pixels per row.
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height, 0xFF00FFu);
  // The middle half in each direction turns blue: for 12 x 12, rows and columns 3 to 8.
  for (int y = height / 4; y < height - height / 4; ++y) {
    for (int x = width / 4; x < width - width / 4; ++x) rows[static_cast<std::size_t>(y) * width + x] = 0x0000FFu;
  }
  // The red diagonal is drawn last, over the blue, from (0, 0) for min(width, height) pixels.
  for (int i = 0; i < std::min(width, height); ++i) rows[static_cast<std::size_t>(i) * width + i] = 0xFF0000u;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  // Encoded as a BMP image under id, top-down as the header's negative height says.
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Bitmap, id,
                                  platform::gdi::bmp::EncodeBmp(&info, rows.data()));
}

bool WritePng(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  // BGRA byte order matches a 0x00RRGGBB uint32 as laid out in little-endian memory.
  image.format = PNG_FORMAT_BGRA;
  // A copy gets full alpha so the file is opaque and the picture is left as it was.
  std::vector<std::uint32_t> opaque(picture.rgb);
  for (std::uint32_t& p : opaque) p |= 0xFF000000u;
  // Stride 0 lets libpng take each row as width pixels; a nonzero result means the file was
  // written.
  return png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // A failed open returns before *picture is touched.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the header is read so libpng converts whatever the file holds into BGRA.
  image.format = PNG_FORMAT_BGRA;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) return false;
  // Drops alpha so a read picture compares equal to one from Render.
  for (std::uint32_t& p : picture->rgb) p &= 0xFFFFFFu;
  return true;
}

}  // namespace buttons_test
