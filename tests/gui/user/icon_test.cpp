// Icons: .ico images read with their transparency (alpha or the AND mask), damaged images
// refused, resource icons loaded once, drawing that leaves transparent pixels alone, and
// the icons of top-level windows handed to the desktop.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/resources.h"
#include "platform/user/icon_file.h"
#include "user_fixture.h"

namespace user_test {
namespace {

class IconTest : public UserTest {};

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 2 x 2 icon: 32-bit pixels (rows bottom-up) and an AND mask marking the top-left pixel
// transparent. With `alpha` the pixels carry their own alpha instead.
std::vector<std::uint8_t> TinyIcon(bool alpha) {
  std::vector<std::uint8_t> dib;
  Put(dib, 40, 4);
  Put(dib, 2, 4);
  Put(dib, 4, 4);  // doubled height
  Put(dib, 1, 2);
  Put(dib, 32, 2);
  for (int i = 0; i < 6; ++i) Put(dib, 0, 4);
  std::uint32_t a = alpha ? 0xFF000000u : 0;
  std::uint32_t pixels[4] = {0x00FF0000 | a, 0x0000FF00 | a, 0x000000FF, 0x00FFFFFF | a};  // bottom row, then top
  if (!alpha) pixels[2] = 0x000000FF;
  for (std::uint32_t p : pixels) Put(dib, p, 4);
  Put(dib, 0x00000000, 4);  // mask, bottom row: opaque
  Put(dib, 0x80, 1);        // mask, top row: left pixel transparent
  Put(dib, 0, 3);
  std::vector<std::uint8_t> file;
  Put(file, 0, 2);
  Put(file, 1, 2);
  Put(file, 1, 2);
  file.push_back(2);
  file.push_back(2);
  file.push_back(0);
  file.push_back(0);
  Put(file, 1, 2);
  Put(file, 32, 2);
  Put(file, static_cast<std::uint32_t>(dib.size()), 4);
  Put(file, 22, 4);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

TEST_F(IconTest, IconFilesAreReadWithTheirTransparency) {
  auto masked = platform::user::ReadIconFile(TinyIcon(false), 0, 0);
  ASSERT_TRUE(masked.has_value());
  ASSERT_EQ(masked->width, 2);
  EXPECT_EQ(masked->argb[0], 0u);                // top-left: transparent through the mask
  EXPECT_EQ(masked->argb[1], 0xFFFFFFFFu);       // top-right
  EXPECT_EQ(masked->argb[2], 0xFFFF0000u);       // bottom-left
  auto blended = platform::user::ReadIconFile(TinyIcon(true), 0, 0);
  ASSERT_TRUE(blended.has_value());
  EXPECT_EQ(blended->argb[0] >> 24, 0u);  // its own alpha of 0
  EXPECT_EQ(blended->argb[3], 0xFF00FF00u);
}

TEST_F(IconTest, DamagedIconFilesAreRefused) {
  std::vector<std::uint8_t> good = TinyIcon(false);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"cut in the directory", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
      {"cut in the pixels", std::vector<std::uint8_t>(good.begin(), good.begin() + 70)},
      {"not an icon", std::vector<std::uint8_t>{0, 0, 7, 0, 1, 0}},
  };
  Case huge{"a size beyond its data", good};
  huge.bytes[14] = 0xFF;  // entry data size
  huge.bytes[15] = 0xFF;
  huge.bytes[16] = 0xFF;
  cases.push_back(huge);
  Case png{"a PNG entry only", good};
  png.bytes[22] = 0x89;
  png.bytes[23] = 'P';
  cases.push_back(png);
  for (const Case& c : cases) EXPECT_FALSE(platform::user::ReadIconFile(c.bytes, 32, 32).has_value()) << c.what;
}

HICON g_icon = nullptr;

bool PaintIcon(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  RECT all;
  GetClientRect(hwnd, &all);
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  DrawIconEx(dc, 0, 0, g_icon, 0, 0, 0, nullptr, DI_NORMAL);
  EndPaint(hwnd, &ps);
  *result = 0;
  return true;
}

TEST_F(IconTest, ResourceIconsLoadOnceAndDrawOverWhatIsThere) {
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Icon, 128, TinyIcon(false));
  g_icon = LoadIconA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(128));
  ASSERT_NE(g_icon, nullptr);
  EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(128)), g_icon);
  EXPECT_NE(LoadIconA(nullptr, IDI_HAND), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
  HANDLE loaded = LoadImageA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(128), IMAGE_ICON, 0, 0, 0);
  EXPECT_NE(loaded, nullptr);
  SetHook(PaintIcon);
  HWND top = MakeTop(0, 0, 20, 20);
  platform::user::PumpPending();
  platform::user::Pixels pixels = platform::user::CaptureWindow(top, true);
  EXPECT_EQ(pixels.At(0, 0), 0x808080u);  // transparent: the grey stays
  EXPECT_EQ(pixels.At(1, 0), 0xFFFFFFu);
  EXPECT_EQ(pixels.At(0, 1), 0xFF0000u);
  // An owned handle goes; the shared one of LoadIcon stays.
  EXPECT_TRUE(DestroyIcon(static_cast<HICON>(loaded)));
  EXPECT_FALSE(DestroyIcon(static_cast<HICON>(loaded)));
  EXPECT_TRUE(DestroyIcon(g_icon));
  SIZE size{};
  EXPECT_TRUE(GetIconSize(g_icon, &size));
  platform::gdi::ClearResources();
}

// The icons the desktop holds for a top-level window, as (width, first pixel) pairs.
std::vector<std::pair<int, std::uint32_t>> DesktopIcons(HWND top) {
  std::vector<std::pair<int, std::uint32_t>> icons;
  for (const auto& state : platform::display::headless::TopLevels()) {
    if (state.window != platform::user::NativeOfWindow(top)) continue;
    for (const auto& icon : state.icons) icons.emplace_back(icon.width, icon.argb.empty() ? 0 : icon.argb[0]);
  }
  return icons;
}

TEST_F(IconTest, TopLevelWindowsHandTheirIconsToTheDesktop) {
  using Icons = std::vector<std::pair<int, std::uint32_t>>;
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Icon, 128, TinyIcon(false));
  HICON tiny = LoadIconA(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCEA(128));
  HICON hand = LoadIconA(nullptr, IDI_HAND);
  ASSERT_NE(tiny, nullptr);
  ASSERT_NE(hand, nullptr);
  const std::uint32_t tiny_first = platform::user::ReadIconFile(TinyIcon(false), 0, 0)->argb[0];

  HWND top = MakeTop();
  EXPECT_EQ(DesktopIcons(top), Icons{});
  SendMessageA(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(tiny));
  EXPECT_EQ(DesktopIcons(top), (Icons{{2, tiny_first}}));
  SendMessageA(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(tiny));
  EXPECT_EQ(DesktopIcons(top), (Icons{{2, tiny_first}})) << "one icon set as both is handed over once";
  SendMessageA(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hand));
  ASSERT_EQ(DesktopIcons(top).size(), 2u);
  EXPECT_EQ(DesktopIcons(top)[1].first, 32);
  SendMessageA(top, WM_SETICON, ICON_BIG, 0);
  SendMessageA(top, WM_SETICON, ICON_SMALL, 0);
  EXPECT_EQ(DesktopIcons(top), Icons{});

  // A window that sets none shows its class's icon.
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hIcon = tiny;
  wc.lpszClassName = "IconTestClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND classy = CreateWindowExA(0, "IconTestClass", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(classy, nullptr);
  EXPECT_EQ(DesktopIcons(classy), (Icons{{2, tiny_first}}));
  DestroyWindow(classy);
  UnregisterClassA("IconTestClass", nullptr);
  platform::gdi::ClearResources();
}

}  // namespace
}  // namespace user_test
