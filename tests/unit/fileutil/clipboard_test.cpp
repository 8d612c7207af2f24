/*
 * Tests copying text and bitmaps to the clipboard. A copy returns 1 when it succeeds and 0 when
 * another thread holds the clipboard open, and a busy clipboard keeps its contents.
 */
#include "common/fileutil/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/afx/cstring.h"
#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"

namespace {

// Reads the CF_TEXT data back, giving an empty string when there is none.
std::string ClipboardText() {
  OpenClipboard(nullptr);
  HANDLE data = GetClipboardData(CF_TEXT);
  std::string text = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  return text;
}

TEST(CopyToClipboard, TextInBothForms) {
  EXPECT_EQ(CopyTextToClipboard("Deal 1"), 1);
  EXPECT_EQ(ClipboardText(), "Deal 1");
  CString text("Deal 2");
  EXPECT_EQ(CopyTextToClipboard(text), 1);
  EXPECT_EQ(ClipboardText(), "Deal 2");
}

TEST(CopyToClipboard, BusyClipboardIsReportedAndKeepsItsContents) {
  CopyTextToClipboard("kept");
  OpenClipboard(nullptr);
  int text_result = -1, bitmap_result = -1;
  // The copies run on a second thread while this thread holds the clipboard open, so both find it
  // busy.
  std::thread([&] {
    text_result = CopyTextToClipboard("lost");
    bitmap_result = CopyBitmapToClipboard(reinterpret_cast<HBITMAP>(0x10));
  }).join();
  CloseClipboard();
  EXPECT_EQ(text_result, 0);
  EXPECT_EQ(bitmap_result, 0);
  EXPECT_EQ(ClipboardText(), "kept");
}

TEST(CopyToClipboard, Bitmap) {
  HBITMAP bitmap = reinterpret_cast<HBITMAP>(0x20);
  EXPECT_EQ(CopyBitmapToClipboard(bitmap), 1);
  OpenClipboard(nullptr);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
  // Copying the bitmap empties the clipboard first, so the earlier text is gone.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT)) << "emptied first";
  CloseClipboard();
}

}  // namespace
