/*
 * Puts text or a bitmap on the clipboard, opening and emptying it first and closing it on every
 * path. Text goes into a movable global block, which the clipboard takes over only when
 * SetClipboardData succeeds.
 */
#include "common/fileutil/clipboard.h"

#include <cstring>

#include "platform/afx/cstring.h"
#include "platform/clipboard/clipboard.h"
#include "platform/kernel/global_memory.h"

int CopyTextToClipboard(const char* text) {
  if (!text) text = "";
  OpenClipboard(nullptr);
  EmptyClipboard();
  // The size counts the NUL, so "ab" takes a 3-byte block.
  size_t size = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  bool placed = false;
  // Without a block or a lock nothing is copied and placed stays false.
  if (void* bytes = block ? GlobalLock(block) : nullptr) {
    std::memcpy(bytes, text, size);
    GlobalUnlock(block);
    placed = SetClipboardData(CF_TEXT, block) != nullptr;
  }
  // Not taken by the clipboard (it was not open): ours to free.
  if (block && !placed) GlobalFree(block);
  CloseClipboard();
  return placed ? 1 : 0;
}

// Passes the CString's characters to the char* version.
int CopyTextToClipboard(const CString& text) { return CopyTextToClipboard(static_cast<LPCTSTR>(text)); }

int CopyBitmapToClipboard(HBITMAP bitmap) {
  if (!OpenClipboard(nullptr)) return 0;
  EmptyClipboard();
  bool placed = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  CloseClipboard();
  return placed ? 1 : 0;
}
