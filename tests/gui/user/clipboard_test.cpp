// The program's clipboard and the desktop's: what the program copies is offered to other
// programs (text, and pictures as .bmp files), and another program's text comes in when
// a window of the program is activated.
#include <cstring>

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "user_fixture.h"

namespace user_test {
namespace {

namespace headless = platform::display::headless;

class ClipboardTest : public UserTest {};

std::string AsText(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

TEST_F(ClipboardTest, CopiedTextIsOfferedToOtherPrograms) {
  HWND top = MakeTop();
  HWND edit = CreateWindowExA(0, "Edit", "Queen of Hearts", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, top,
                              reinterpret_cast<HMENU>(1), nullptr, nullptr);
  SendMessageA(edit, EM_SETSEL, 0, 5);
  SendMessageA(edit, WM_COPY, 0, 0);
  EXPECT_EQ(AsText(headless::RequestOffered("text/plain;charset=utf-8")), "Queen");
  EXPECT_FALSE(headless::RequestOffered("image/bmp").has_value());
}

TEST_F(ClipboardTest, APictureIsOfferedAsABmpFile) {
  MakeTop();  // the window system mirrors the clipboard once it is in use
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bitmap);
  CloseClipboard();
  auto file = headless::RequestOffered("image/bmp");
  ASSERT_TRUE(file.has_value());
  ASSERT_GE(file->size(), 54u);
  EXPECT_EQ((*file)[0], 'B');
  EXPECT_EQ((*file)[1], 'M');
  DWORD size = 0;
  std::memcpy(&size, file->data() + 2, 4);
  EXPECT_EQ(size, file->size());
  EXPECT_EQ(file->size(), 54u + 3 * 2 * 4);
}

// A packed DIB's pixels are where every bitmap reader finds them: right after the header
// of a true-colour DIB, whatever its used-colour count says.
TEST_F(ClipboardTest, APackedDibIsOfferedWithItsPixelOffset) {
  MakeTop();
  BITMAPINFOHEADER header{40, 2, 2, 1, 24, BI_RGB, 16, 0, 0, 200, 0};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 40 + 16);
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  std::memset(bytes + 40, 0x5A, 16);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_DIB, block);
  CloseClipboard();
  auto file = headless::RequestOffered("image/bmp");
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(file->size(), 14u + 56u);
  DWORD offset = 0;
  std::memcpy(&offset, file->data() + 10, 4);
  EXPECT_EQ(offset, 54u);
}

// A packed DIB with a core header, which every bitmap reader takes, is offered too, its
// pixels after the 3-byte colours.
TEST_F(ClipboardTest, APackedDibWithACoreHeaderIsOffered) {
  MakeTop();
  const BITMAPCOREHEADER header{12, 2, 2, 1, 1};
  const std::uint8_t table[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 12 + 6 + 8);
  auto* bytes = static_cast<std::uint8_t*>(GlobalLock(block));
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + 12, table, sizeof table);
  std::memset(bytes + 18, 0x80, 8);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_DIB, block);
  CloseClipboard();
  auto file = headless::RequestOffered("image/bmp");
  ASSERT_TRUE(file.has_value());
  ASSERT_EQ(file->size(), 14u + 26u);
  DWORD offset = 0;
  std::memcpy(&offset, file->data() + 10, 4);
  EXPECT_EQ(offset, 14u + 18u);
}

TEST_F(ClipboardTest, AnotherProgramsTextArrivesOnActivation) {
  std::string text = "Ten of Spades";
  headless::SetForeignClipboard("text/plain;charset=utf-8", std::vector<std::uint8_t>(text.begin(), text.end()));
  platform::user::SyncClipboardFromDesktop();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(CF_TEXT);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(block)), "Ten of Spades");
  GlobalUnlock(block);
  CloseClipboard();
}

}  // namespace
}  // namespace user_test
