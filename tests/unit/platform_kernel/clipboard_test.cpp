/*
 * Checks the clipboard's session rules: data goes in only between OpenClipboard and CloseClipboard
 * on the opening thread, and a replaced text block is freed. The change listener hears one change
 * for a session that set data and none for one that only read, and a stored bitmap goes to the
 * bitmap releaser when the clipboard is emptied.
 */
#include "platform/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/kernel/global_memory.h"

namespace {

// Copies the text and its terminating zero into a new moveable block and unlocks it, so the
// clipboard gets a block it can lock and free itself.
HGLOBAL TextBlock(const char* text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
  GlobalUnlock(block);
  return block;
}

TEST(Clipboard, TextRoundTripAndOwnership) {
  int changes = 0;
  platform::clipboard::SetChangeListener([&changes] { ++changes; });
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL first = TextBlock("first");
  EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
  HGLOBAL second = TextBlock("second");
  SetClipboardData(CF_TEXT, second);
  EXPECT_EQ(GlobalSize(first), 0u) << "the replaced block was freed by the clipboard";
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(changes, 1);

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "not open";
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_TEXT);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "second");
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(changes, 1) << "reading changes nothing";
  platform::clipboard::SetChangeListener(nullptr);
}

// While this thread holds the clipboard, another thread can neither open it nor set data.
TEST(Clipboard, OnlyTheOpenerMayChangeIt) {
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::thread([] {
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_TEXT, TextBlock("x")), nullptr);
  }).join();
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr) << "rendering on request is not supported";
  CloseClipboard();
}

TEST(Clipboard, BitmapsGoToTheirReleaser) {
  // Static, so the captureless lambda can store into it.
  static HANDLE released = nullptr;
  platform::clipboard::SetBitmapReleaser([](HANDLE bitmap) { released = bitmap; });
  HANDLE bitmap = reinterpret_cast<HANDLE>(0x1234);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, bitmap);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  OpenClipboard(nullptr);
  // Emptying in a later session hands the stored bitmap to the releaser.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(released, bitmap);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  platform::clipboard::SetBitmapReleaser(nullptr);
}

}  // namespace
