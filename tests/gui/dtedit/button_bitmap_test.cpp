// The drop button's bitmaps: the normal one, the disabled one while the button is disabled,
// and none.
#include <cstdint>
#include <vector>

#include "dtedit_fixture.h"
#include "platform/gdi/resources.h"

namespace dtedit_test {
namespace {

// Ids of the two bitmaps registered by the test.
constexpr WORD kNormal = 7101;
constexpr WORD kDisabled = 7102;

// A 16 x 16 bitmap file image of one colour.
std::vector<std::uint8_t> SolidBitmap(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // 16 × 16 pixels at 3 bytes each is 768 bytes. Each row is 48 bytes, already a multiple of 4, so
  // no row padding is needed.
  const std::uint32_t pixels = 16 * 16 * 3;
  // A 14-byte file header and a 40-byte info header come before the pixels, 822 bytes in all.
  std::vector<std::uint8_t> bytes(14 + 40 + pixels, 0);
  // Writes v least significant byte first, as the bitmap headers require.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  put32(10, 14 + 40);
  put32(14, 40);
  put32(18, 16);
  // A positive height means rows run bottom-up; with a single colour the order does not matter.
  put32(22, 16);
  bytes[26] = 1;   // planes
  bytes[28] = 24;  // bits per pixel
  put32(34, pixels);
  for (std::uint32_t i = 0; i < 16 * 16; ++i) {
    // Each pixel is stored as blue, green, red.
    bytes[54 + i * 3] = b;
    bytes[54 + i * 3 + 1] = g;
    bytes[54 + i * 3 + 2] = r;
  }
  return bytes;
}

COLORREF ColourOf(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Any pixel will do, since the bitmap is a single colour.
  COLORREF colour = GetPixel(dc, 4, 4);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

HBITMAP ShownBitmap(CWnd* button) { return reinterpret_cast<HBITMAP>(button->SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }

TEST_F(DtEditTest, TheButtonShowsItsBitmapAndTheDisabledOneWhileDisabled) {
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Bitmap, kNormal, SolidBitmap(0, 200, 0));
  platform::gdi::RegisterResource(platform::gdi::ResourceKind::Bitmap, kDisabled, SolidBitmap(120, 120, 120));
  CreateControl();
  // 9999 has no registered bitmap, so the call fails.
  EXPECT_FALSE(control.SetButtonBitmaps(9999, 0));  // no such resource
  ASSERT_TRUE(control.SetButtonBitmaps(kNormal, kDisabled));
  UINT disabled = 0;
  EXPECT_EQ(control.GetButtonBitmaps(&disabled), kNormal);
  EXPECT_EQ(disabled, kDisabled);
  EXPECT_EQ(Button()->GetStyle() & 0x380u, 0x380u);
  ASSERT_NE(ShownBitmap(Button()), nullptr);
  EXPECT_EQ(ColourOf(ShownBitmap(Button())), RGB(0, 200, 0));

  control.EnableWindow(FALSE);
  EXPECT_EQ(ColourOf(ShownBitmap(Button())), RGB(120, 120, 120));
  control.EnableWindow(TRUE);
  EXPECT_EQ(ColourOf(ShownBitmap(Button())), RGB(0, 200, 0));

  // Zero ids take the bitmaps away.
  EXPECT_TRUE(control.SetButtonBitmaps(0, 0));
  EXPECT_EQ(ShownBitmap(Button()), nullptr);
  EXPECT_EQ(Button()->GetStyle() & 0x380u, 0u);
  platform::gdi::ClearResources();
}

}  // namespace
}  // namespace dtedit_test
